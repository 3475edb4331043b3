// Memory the character tool lets go or uses again: an unregistered
// character's picture, and the preview's copy of each rendering.

#include <QImage>

#include "character/CharaAliasKinds.h"
#include "character/CharaList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/PsdPlaneCache.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListView.h"
#include "character/ui/CharaListViewFrame.h"
#include "character/ui/CharaPSDFrame.h"
#include "character/ui/PSDPreviewForm.h"
#include "character/ui/PSDPreviewFrame.h"
#include "character_ui/CharaUiFixture.h"

namespace p2test {
namespace {

using CharaMemory = CharaUiTest;

// Registers two characters and opens the preview on the second one's set-up, so b's layers are
// held in the plane cache. It then unregisters b: afterwards the cache holds no layers under b's
// file key, while a's layers stay.
TEST_F(CharaMemory, NoViewHoldsThePictureOfAnUnregisteredCharacter) {
  RegisterCharaAliasKinds();
  const std::string a = SavePsd(SampleCharacter(), "a.psd");
  const std::string b = SavePsd(SampleCharacter(), "b.psd");
  TFormChara form;
  form.FrameList()->Confirm = [](const std::string&) { return mrOk; };
  form.show();
  form.DropFiles({a, b});
  ASSERT_EQ(form.Charas().Count(), 2);
  form.FrameList()->SetItemIndex(1);
  form.ChooseChara(form.Charas()[1]);
  form.FramePSD()->ListView()->SetItemIndex(0);
  form.FramePSD()->ViewChange(true);
  TFramePSDPreview* preview = form.FramePSD()->FormPreview()->FramePreview();
  // The preview has rendered at least once before the layers are counted.
  ASSERT_TRUE(PumpUntil([preview] { return preview->RenderCount() > 0; }));
  PumpFor(100);  // every list draws its thumbnails
  const std::string key = TPsdPlaneCache::FileKey(PathFromUtf8(b));
  EXPECT_GT(TPsdPlaneCache::HeldLayers(key), 0u);

  form.FramePSD()->ViewChange(false);
  form.FrameList()->SetItemIndex(1);
  form.FrameList()->Unregister();
  ASSERT_EQ(form.Charas().Count(), 1);
  PumpFor(100);
  // Counted after the events have run, because the views hand back the picture as those events are
  // processed.
  EXPECT_EQ(TPsdPlaneCache::HeldLayers(key), 0u);
  EXPECT_GT(TPsdPlaneCache::HeldLayers(TPsdPlaneCache::FileKey(PathFromUtf8(a))), 0u);
}

// Builds a 40x20 PSD with red on the left half and blue on the right. After the red layer is
// hidden, a second rendering leaves the background on the left and blue on the right.
TEST_F(CharaMemory, ThePreviewWritesEachRenderingWhereTheLastOneWas) {
  TPsdBuilder builder;
  builder.Width = 40;
  builder.Height = 20;
  builder.Layers = {SolidLayer("red", 0, 0, 20, 20, 0xFFFF0000), SolidLayer("blue", 20, 0, 20, 20, 0xFF0000FF)};
  TPSDImageAviUtl2 image;
  image.LoadFromFile(PathFromUtf8(SavePsd(builder)));
  TFramePSDPreview frame;
  frame.SetPsdImage(&image);
  frame.RenderNow();
  const QImage& picture = frame.Image()->Picture();
  const uchar* bits = picture.constBits();
  EXPECT_EQ(picture.pixel(0, 0), 0xFFFF0000u);
  image.Layers()[0]->SetTreeVisible(false);
  frame.RenderNow();
  // The same constBits address shows that the second rendering was written into the first one's
  // buffer rather than into a new image.
  EXPECT_EQ(frame.Image()->Picture().constBits(), bits);
  EXPECT_EQ(frame.Image()->Picture().pixel(0, 0), kPsdBackground);
  EXPECT_EQ(frame.Image()->Picture().pixel(39, 19), 0xFF0000FFu);
}

}  // namespace
}  // namespace p2test
