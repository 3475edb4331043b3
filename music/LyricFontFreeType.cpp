#include "music/LyricFontFreeType.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

struct TFontLocation {
  std::string File;
  int Index = 0;
};

// Windows faces whose metrics the IPA fonts were made to match.
const char* JapaneseStandIn(const std::string& face) {
  // Keys are lowercased ASCII and lookups are trimmed and lowercased the same way; names outside
  // ASCII must match as written.
  static const std::map<std::string, const char*> table = {
      {"ms gothic", "IPAGothic"},        {"ＭＳ ゴシック", "IPAGothic"}, {"ms pgothic", "IPAPGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ms ui gothic", "IPAPGothic"}, {"meiryo", "IPAPGothic"},
      {"メイリオ", "IPAPGothic"},        {"meiryo ui", "IPAPGothic"},    {"yu gothic", "IPAPGothic"},
      {"游ゴシック", "IPAPGothic"},      {"yu gothic ui", "IPAPGothic"}, {"ms mincho", "IPAMincho"},
      {"ＭＳ 明朝", "IPAMincho"},        {"ms pmincho", "IPAPMincho"},   {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"yu mincho", "IPAPMincho"},       {"游明朝", "IPAPMincho"},       {"@ms gothic", "IPAGothic"},
  };
  const auto found = table.find(LowerAscii(Trim(face)));
  return found == table.end() ? nullptr : found->second;
}

bool FamilyMatches(FcPattern* font, const std::string& family) {
  FcChar8* value = nullptr;
  // A font may list several family names, and any of them matching case-insensitively counts.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (SameText(reinterpret_cast<const char*>(value), family)) return true;
  return false;
}

// A font configuration of our own, so the host's default one is neither
// used nor changed, and everything fontconfig holds is freed with it.
class TFontCatalog {
 public:
  TFontCatalog() : FConfig(FcInitLoadConfigAndFonts()) {
    if (!FConfig) OutputDebug("fontconfig could not load its configuration");
  }
  ~TFontCatalog() {
    if (FConfig) FcConfigDestroy(FConfig);
  }
  TFontCatalog(const TFontCatalog&) = delete;
  TFontCatalog& operator=(const TFontCatalog&) = delete;

  TFontLocation Locate(const std::string& face) const {
    const char* standIn = JapaneseStandIn(face);
    const std::string family = standIn ? standIn : Trim(face);
    if (!family.empty())
      if (auto found = Match(family, true)) return *found;
    // A blank name skips the exact match. An empty location, with no file, comes back only when no
    // font at all matches.
    if (auto found = Match("", false)) return *found;
    return {};
  }

 private:
  // Matches `family` (any family when empty) for Japanese text; with
  // `exact`, only a font of that family counts.
  std::optional<TFontLocation> Match(const std::string& family, bool exact) const {
    if (!FConfig) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Asks for Japanese coverage, so the fallback picks a font that can draw Japanese.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(FConfig, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return std::nullopt;
    std::optional<TFontLocation> location;
    FcChar8* file = nullptr;
    int index = 0;
    // FcFontMatch returns the closest font even when its family differs, so an exact match checks
    // the family before taking the file. The face index stays 0 when the font names none.
    if ((!exact || FamilyMatches(font, family)) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      location = TFontLocation{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(font);
    return location;
  }

  FcConfig* FConfig;
};

// A rasterised character: advance in whole pixels, bitmap offset from the pen and the baseline,
// and one coverage byte per pixel, row by row.
struct TGlyph {
  int Advance = 0;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;
};

// Rasterised glyphs beyond this are dropped all at once.
constexpr size_t kGlyphCacheBytes = size_t{64} << 20;

class TFreeTypeRasterizer : public TLyricTextRasterizer {
 public:
  TFreeTypeRasterizer() {
    if (FT_Init_FreeType(&FLibrary) != 0) {
      FLibrary = nullptr;
      OutputDebug("FreeType could not be initialised");
    }
  }
  ~TFreeTypeRasterizer() override {
    for (auto& [file, face] : FFaces)
      if (face) FT_Done_Face(face);
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }

  TLyricTextMask RenderText(const std::string& faceName, int pixelHeight, const std::string& text) override {
    std::lock_guard lock(FLock);
    TLyricTextMask mask;
    FT_Face face = FaceOf(faceName);
    // A face that cannot be found or sized gives an empty mask.
    if (!face || pixelHeight <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return mask;
    const auto [ascent, descent] = CellMetrics(face, pixelHeight);
    const std::u32string chars = Utf8ToUtf32(text);
    std::vector<const TGlyph*> glyphs;
    int64_t width = 0;
    for (char32_t c : chars) {
      const TGlyph* glyph = GlyphOf(face, pixelHeight, c);
      glyphs.push_back(glyph);
      width += glyph ? glyph->Advance : 0;
    }
    // The width is the sum of the rounded advances, clamped to four times kLyricTelopMaxGlyphPx;
    // glyphs past it are clipped in Draw.
    mask.Width = static_cast<int>(std::clamp<int64_t>(width, 0, 4 * kLyricTelopMaxGlyphPx));
    mask.Height = ascent + descent;
    if (mask.Width == 0 || mask.Height <= 0) return TLyricTextMask{};
    mask.Coverage.assign(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height), 0);
    int penX = 0;
    for (const TGlyph* glyph : glyphs) {
      if (!glyph) continue;
      // The baseline sits at row ascent, so a glyph whose bitmap top is 30 above it starts at row
      // ascent - 30.
      Draw(mask, *glyph, penX + glyph->Left, ascent - glyph->Top);
      penX += glyph->Advance;
    }
    return mask;
  }

 private:
  FT_Face FaceOf(const std::string& name) {
    if (!FLibrary) return nullptr;
    auto located = FLocations.find(name);
    // Once 256 names are known, the whole table is dropped before a new one is added; opened faces
    // are kept.
    if (located == FLocations.end() && FLocations.size() >= 256) FLocations.clear();
    if (located == FLocations.end()) located = FLocations.emplace(name, FCatalog.Locate(name)).first;
    const TFontLocation& location = located->second;
    if (location.File.empty()) return nullptr;
    // Faces are keyed by file and index, so several names that resolve to one font share one
    // FT_Face.
    const auto key = std::make_pair(location.File, location.Index);
    auto opened = FFaces.find(key);
    if (opened == FFaces.end()) {
      FT_Face face = nullptr;
      if (FT_New_Face(FLibrary, location.File.c_str(), location.Index, &face) != 0) {
        OutputDebug("Font could not be opened: " + location.File);
        face = nullptr;
      }
      // A face that fails to open is stored as null, so it is reported once and not retried.
      opened = FFaces.emplace(key, face).first;
    }
    return opened->second;
  }

  // The cell: ascent and descent of the face at this em height. The
  // horizontal-header metrics of the Japanese Gothic add up to the em, as the
  // Windows Gothic's cell does.
  static std::pair<int, int> CellMetrics(FT_Face face, int pixelHeight) {
    // For example, at 48 px with 1000 units per em, ascender 880 and descender -120, the scale
    // 0.048 gives ascent 42 and descent 6, a 48-row cell.
    if (face->units_per_EM > 0 && face->ascender - face->descender > 0) {
      const double scale = static_cast<double>(pixelHeight) / face->units_per_EM;
      return {static_cast<int>(std::lround(face->ascender * scale)),
              static_cast<int>(std::lround(-face->descender * scale))};
    }
    const FT_Size_Metrics& m = face->size->metrics;
    // Otherwise the sized metrics, in 26.6 fixed point, are rounded up: an ascender of 2700 (42.19
    // px) gives 43.
    return {static_cast<int>((m.ascender + 63) >> 6), static_cast<int>((-m.descender + 63) >> 6)};
  }

  const TGlyph* GlyphOf(FT_Face face, int pixelHeight, char32_t c) {
    const auto key = std::make_tuple(face, pixelHeight, c);
    // Glyphs are keyed by face, pixel height and character, so one character at two sizes is
    // cached twice.
    if (auto found = FGlyphs.find(key); found != FGlyphs.end()) return &found->second;
    // The limit is checked before adding, so the cache can pass it by one glyph before everything
    // is dropped.
    if (FGlyphBytes > kGlyphCacheBytes) {
      FGlyphs.clear();
      FGlyphBytes = 0;
    }
    TGlyph glyph;
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) {
      // The advance is 26.6 fixed point rounded to the nearest pixel: 1530 gives (1530 + 32) >> 6
      // = 24.
      glyph.Advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      // Space and control characters keep only their advance. A character that fails to load is
      // cached with no advance and no pixels.
      if (c > 0x20 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
          glyph.Left = face->glyph->bitmap_left;
          glyph.Top = face->glyph->bitmap_top;
          glyph.Width = static_cast<int>(bitmap.width);
          glyph.Height = static_cast<int>(bitmap.rows);
          glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * static_cast<size_t>(glyph.Height));
          for (int y = 0; y < glyph.Height; ++y)
            std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch, glyph.Width,
                        glyph.Coverage.begin() + static_cast<ptrdiff_t>(y) * glyph.Width);
        }
      }
    }
    FGlyphBytes += glyph.Coverage.size() + sizeof(TGlyph);
    return &FGlyphs.emplace(key, std::move(glyph)).first->second;
  }

  static void Draw(TLyricTextMask& mask, const TGlyph& glyph, int left, int top) {
    for (int y = 0; y < glyph.Height; ++y) {
      const int my = top + y;
      if (my < 0 || my >= mask.Height) continue;
      for (int x = 0; x < glyph.Width; ++x) {
        const int mx = left + x;
        if (mx < 0 || mx >= mask.Width) continue;
        uint8_t& cell =
            mask.Coverage[static_cast<size_t>(my) * static_cast<size_t>(mask.Width) + static_cast<size_t>(mx)];
        // Overlapping glyphs keep the higher coverage at each pixel instead of adding the two.
        cell = std::max(
            cell, glyph.Coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.Width) + static_cast<size_t>(x)]);
      }
    }
  }

  std::mutex FLock;
  TFontCatalog FCatalog;
  FT_Library FLibrary = nullptr;
  std::map<std::string, TFontLocation> FLocations;
  std::map<std::pair<std::string, int>, FT_Face> FFaces;
  std::map<std::tuple<FT_Face, int, char32_t>, TGlyph> FGlyphs;
  size_t FGlyphBytes = 0;
};

}  // namespace

std::shared_ptr<TLyricTextRasterizer> MakeFreeTypeLyricRasterizer() { return std::make_shared<TFreeTypeRasterizer>(); }

std::string ResolveLyricFontFile(const std::string& face) {
  static std::mutex lock;
  // One catalog serves the whole process and is made on the first call; the mutex serialises its
  // use.
  static const TFontCatalog catalog;
  std::lock_guard guard(lock);
  return catalog.Locate(face).File;
}

}  // namespace p2
