/*
 * Tests the images from their source to the lists the user interface draws from. The fixture tests
 * build a cache's status and attribute lists and check their sizes, that no two images match, and
 * that a second build leaves the result unchanged. The remaining tests cut an SVG strip into cells
 * with a transparent colour, and load command bitmaps as SVG text from a satellite module before
 * rendering them. Pixel counts stand in for looking at the pictures, so a blank or nearly blank
 * image fails.
 */
#include "platform/ui/application.h"
#include "platform/ui/image_strip.h"
#include "resources/images/bitmaps.h"
#include "resources/images/satellite_module.h"
#include "workingcopy/ui/image_cache.h"

#include <QImage>

#include <gtest/gtest.h>
#include <set>

namespace orvix::workingcopy {
namespace {

// How many pixels are not transparent; a legible 16x16 image covers a fair part of it.
int Coverage(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++n;
    return n;
}

QByteArray Bytes(const QImage& image) {
    // Copies the raw pixel buffer, giving std::set an ordered key, which QImage itself does not
    // offer.
    return QByteArray(reinterpret_cast<const char*>(image.constBits()),
                      static_cast<qsizetype>(image.sizeInBytes()));
}

class ImageLists : public testing::Test {
protected:
    static void SetUpTestSuite() { platform::ui::EnsureApplication(); }
    // Runs after each fixture test, including the one that never builds the lists, so destroying
    // must also work on an unbuilt cache.
    void TearDown() override { cache.DestroyImageLists(); }
    CImageCache cache;
};

TEST_F(ImageLists, AreEmptyUntilBuilt) {
    EXPECT_TRUE(cache.GetImageList(CImageCache::Which::Status).empty());
    EXPECT_TRUE(cache.GetImageList(CImageCache::Which::Attributes).empty());
}

TEST_F(ImageLists, HoldEighteenStatusAndTwoAttributeImagesAllDistinct) {
    cache.CreateImageLists();
    const auto& status = cache.GetImageList(CImageCache::Which::Status);
    const auto& attributes = cache.GetImageList(CImageCache::Which::Attributes);
    ASSERT_EQ(status.size(), 18u);
    ASSERT_EQ(attributes.size(), 2u);
    // One set spans both lists, so an attribute image equal to a status image fails too.
    std::set<QByteArray> seen;
    for (const auto* list : {&status, &attributes}) {
        for (const QImage& image : *list) {
            EXPECT_EQ(image.size(), QSize(16, 16));
            EXPECT_GT(Coverage(image), 40);
            EXPECT_TRUE(seen.insert(Bytes(image)).second) << "two images look the same";
        }
    }
}

TEST_F(ImageLists, BuildingAgainKeepsTheLists) {
    cache.CreateImageLists();
    // Held by value, and QImage compares by content, so the check below is about equal pixels, not
    // the same object.
    const QImage first = cache.GetImageList(CImageCache::Which::Status)[0];
    cache.CreateImageLists();
    EXPECT_EQ(cache.GetImageList(CImageCache::Which::Status).size(), 18u);
    EXPECT_EQ(cache.GetImageList(CImageCache::Which::Status)[0], first);
}

TEST(ImageStrip, TheTransparentColourBecomesTransparent) {
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16'>"
                           "<rect width='32' height='16' fill='#ff00ff'/><rect x='4' y='4' "
                           "width='4' height='4' fill='#000'/></svg>";
    // The left cell keeps only the 4x4 black square, hence 16 pixels; the right cell is all
    // magenta, hence 0.
    const auto images = platform::ui::LoadImageStrip(svg, 2, 16, 16, QColor(255, 0, 255));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(Coverage(images[0]), 16);
    EXPECT_EQ(Coverage(images[1]), 0);
    EXPECT_TRUE(platform::ui::LoadImageStrip("not an image", 2, 16, 16, Qt::red).empty());
    // Three cells of 16 need a width of 48, but the strip is 32 wide, so nothing is returned.
    EXPECT_TRUE(platform::ui::LoadImageStrip(svg, 3, 16, 16, Qt::red).empty());
}

TEST(Satellite, NamesTheModuleForThisPlatform) {
    EXPECT_EQ(resources::SatelliteFileName("OrvixUI.dll"), "OrvixUI.so");
    EXPECT_EQ(resources::SatelliteFileName("OrvixUI.DLL"), "OrvixUI.so");
    EXPECT_EQ(resources::SatelliteFileName("OrvixUI"), "OrvixUI.so");
}

TEST(Satellite, ServesEveryCommandBitmap) {
    platform::ui::EnsureApplication();
    resources::SatelliteModule module;
    std::string error;
    ASSERT_TRUE(module.Open(ORVIX_SATELLITE_DIR, "OrvixUI.dll", error)) << error;
    int served = 0;
    for (int id = resources::kFirstCommandBitmap; id <= resources::kLastNewCommandBitmap; ++id) {
        // The id range has gaps; skipped ids are left out of the total of 26 checked below.
        if (!resources::IsCommandBitmap(id))
            continue;
        ++served;
        const std::string svg = module.Bitmap(id);
        ASSERT_FALSE(svg.empty()) << id;
        const QImage image = platform::ui::RenderImage(QByteArray::fromStdString(svg));
        EXPECT_EQ(image.size(), QSize(16, 16)) << id;
        EXPECT_GT(Coverage(image), 30) << id;
    }
    EXPECT_EQ(served, 22 + 4);
    EXPECT_TRUE(module.Bitmap(104).empty());
    EXPECT_TRUE(module.Bitmap(127).empty());
    EXPECT_TRUE(module.Bitmap(145).empty());
}

TEST(Satellite, AMissingModuleIsNamedInTheError) {
    resources::SatelliteModule module;
    std::string error;
    EXPECT_FALSE(module.Open("/nonexistent", "OrvixUI.dll", error));
    // The error must carry the translated file name, .so instead of .dll, joined to the folder.
    EXPECT_NE(error.find("/nonexistent/OrvixUI.so"), std::string::npos) << error;
    EXPECT_FALSE(module.IsOpen());
}

} // namespace
} // namespace orvix::workingcopy
