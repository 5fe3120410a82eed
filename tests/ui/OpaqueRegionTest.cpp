/*
 * Checks OpaqueRegion against a reference taken from Qt: RegionOfAlphaMask turns createAlphaMask
 * into a bitmap region. Each test picture must give exactly that region, compared by symmetric
 * difference. Blank supplies a 61x37 transparent picture in a chosen format, so edge pixels sit at
 * known corners.
 */
#include "ui/OpaqueRegion.h"

#include <QBitmap>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace zelto::testing {
namespace {

QRegion RegionOfAlphaMask(const QImage &picture) { return QRegion(QBitmap::fromImage(picture.createAlphaMask())); }

QImage Blank(QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage picture(61, 37, format);
    picture.fill(Qt::transparent);
    return picture;
}

// The same region as Qt's alpha mask gives, whatever the picture.
TEST(OpaqueRegion, CoversWhatTheAlphaMaskCovers)
{
    QImage noise = Blank();
    // The fixed seed 7 makes the noise the same on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixelColor(x, y, QColor(10, 20, 30, int(random.bounded(256))));
    QImage shapes = Blank();
    {
        QPainter painter(&shapes);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.drawEllipse(3, 2, 40, 30);
        painter.drawRect(45, 10, 10, 20);
    }
    QImage edges = Blank(QImage::Format_ARGB32);
    edges.setPixelColor(0, 0, QColor(0, 0, 0, 128)); // exactly half: covers
    edges.setPixelColor(60, 36, QColor(0, 0, 0, 127)); // just under half: does not
    edges.setPixelColor(60, 0, Qt::black);
    QImage opaque = Blank();
    opaque.fill(Qt::blue);
    QImage stripes = Blank();
    for (int y = 0; y < stripes.height(); y += 3)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixelColor(x, y, x % 5 ? Qt::black : Qt::transparent);

    const struct {
        const char *what;
        QImage picture;
    } cases[] = {
        { "random alpha", noise },
        { "antialiased shapes", shapes },
        { "half-opaque edges", edges },
        { "fully opaque", opaque },
        { "fully transparent", Blank() },
        { "stripes", stripes },
        { "another format", shapes.convertToFormat(QImage::Format_RGBA8888) },
    };
    for (const auto &test : cases) {
        const QRegion ours = OpaqueRegion(test.picture);
        // An empty XOR means the two regions match pixel for pixel.
        EXPECT_TRUE((ours ^ RegionOfAlphaMask(test.picture)).isEmpty()) << test.what;
    }
    EXPECT_TRUE(OpaqueRegion(Blank()).isEmpty());
    // Only (0, 0) at alpha 128 and (60, 0), fully opaque, count. (60, 36) at alpha 127 does not.
    EXPECT_EQ(OpaqueRegion(edges), QRegion(0, 0, 1, 1) + QRegion(60, 0, 1, 1));
}

TEST(OpaqueRegion, APictureWithoutAlphaCoversItsRectangle)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Format_RGB32 has no alpha, so the whole 20x10 rectangle counts. A null image gives an empty
    // region.
    EXPECT_EQ(OpaqueRegion(picture), QRegion(0, 0, 20, 10));
    EXPECT_TRUE(OpaqueRegion(QImage()).isEmpty());
}

} // namespace
} // namespace zelto::testing
