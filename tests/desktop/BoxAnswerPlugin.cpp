// A Qt plug-in the tests load into the desktop program (QT_QPA_GENERIC_PLUGINS)
// to stand in for its user: each message box it opens is written to stderr
// ("メッセージボックス <title>: <text>") and answered with OK.
#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace {

class TBoxAnswer : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show) return false;
    const QByteArray line = ("メッセージボックス " + box->windowTitle() + ": " + box->text() + "\n").toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    QMetaObject::invokeMethod(
        box,
        [answered = QPointer<QMessageBox>(box)] {
          if (answered) answered->done(QMessageBox::Ok);
        },
        Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

class TBoxAnswerPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "BoxAnswerPlugin.json")

 public:
  QObject* create(const QString&, const QString&) override {
    auto* answer = new TBoxAnswer;
    QCoreApplication::instance()->installEventFilter(answer);
    return answer;
  }
};

#include "BoxAnswerPlugin.moc"
