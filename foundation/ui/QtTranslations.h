#pragma once
// Qt's own texts (buttons and captions of the standard colour, font, file
// and folder dialogs) in Japanese, like the rest of the tools.

class QCoreApplication;

namespace p2 {

// Installs Qt's Japanese translations on the application; every program
// calls it once at start-up. False (with a diagnostic line) when they are
// not installed: the dialogs then stay in English.
bool LoadQtTranslations(QCoreApplication& app);

}  // namespace p2
