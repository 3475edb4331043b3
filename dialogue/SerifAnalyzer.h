#pragma once
// Turns a settled batch of speech-synthesis output (text and voice files of
// the same base name) into messages of a dialogue project: pairs, orders and
// copies the files under time-stamped names, reads speaker and line, measures
// the voices and adds new speakers to the cast. Source files are deleted only
// after their copies are checked and the project has stored the result.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/CharaAnalyzer.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/NumberText.h"

namespace p2 {

struct TSerifAnalyzerFileItem {
  std::string Wav;       // voice file; after copying, the copy's file name
  std::string Txt;       // text file; after copying, the copy's file name
  std::string FileName;  // base name of the text file
  std::string TextOrg;   // source text file, once copied
  std::string WavOrg;    // source voice file, once copied
  bool Enabled() const { return !Wav.empty() && !Txt.empty(); }
};

class TSerifAnalyzerFileList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TSerifAnalyzerFileItem& GetWatchers(int index) { return FItems.at(static_cast<size_t>(index)); }
  std::vector<TSerifAnalyzerFileItem>& Items() { return FItems; }
  void Clear() { FItems.clear(); }
  int IndexOfTxt(const std::string& fileName) const;
  int IndexOfWav(const std::string& fileName) const;
  // First entry whose text or else voice file, without extension, equals
  // `fileName` without its extension.
  int IndexOfTxtWav(const std::string& fileName) const;

 private:
  std::vector<TSerifAnalyzerFileItem> FItems;
};

class TSerifAnalyzer {
 public:
  using TClock = std::function<TDateParts()>;
  // Stores the new messages and cast in the project (scene and cast files);
  // false keeps the source files where they are.
  using TCommit = std::function<bool()>;

  explicit TSerifAnalyzer(TClock clock = nullptr);

  // errLine: on a batch with an unpaired file, receives the highest index of
  // an incomplete entry and nothing is done. Called again with that same
  // index, the complete pairs are analysed and the unpaired files stay in
  // the watched folder. An empty batch sets it to -1. When copying or the
  // commit fails it becomes kSerifBatchFailed: the copies of this run are
  // removed, Msgs is emptied and every source file stays, to be handed over
  // again. Otherwise (analysed) it is left as it came; false then means a
  // source file could not be deleted. LastError says why in every failure;
  // it also names the texts and voices that could not be read, whose pairs
  // were left in the watched folder (false when no pair was left to take). A
  // pair whose source changed after its copy stays in the watched folder and
  // errLine becomes kSerifBatchKept, so that it is handed over again with the
  // change.
  bool Execute(TSerifSceneMsgList& msgs, TSerifCharaList& charas, const std::string& sendFolder,
               const std::vector<std::string>& fileNames, const TSerifConfigItem& config, int& errLine,
               const TCommit& commit = nullptr);

  TSerifAnalyzerFileList FileNames;
  TSerifAnalyzerCharaList ColorCharas;
  std::string SendFolder;
  std::string LastError;  // why the last Execute returned false; one line per failure

 private:
  int PairFiles(const std::vector<std::string>& fileNames);
  bool DropUnreadablePairs();
  bool CopyPairs();
  void RemoveCopies();
  void ReadMessageText(const TSerifAnalyzerFileItem& entry, TSerifSceneMsgItem& msg) const;
  void AddNewSpeakers(const TSerifSceneMsgList& msgs, TSerifCharaList& charas) const;
  bool DeleteSources(int& errLine);
  void AddError(const std::string& text);

  TClock FClock;
  std::vector<std::filesystem::path> FCopies;  // files the current run made in the project
};

// Speaker part "name（emotion）": false when it has no bracket pair.
bool SplitSpeakerEmotion(const std::string& part, std::string& name, std::string& emotion);

}  // namespace p2
