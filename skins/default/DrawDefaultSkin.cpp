// Draws the pictures of the default skin into a folder: the window background with its soft
// shadow, the logo, and every state picture of the skin's buttons. Run with the folder as
// the only argument; the text skin next to this file names the pictures it writes.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <png.h>

#include <cmath>
#include <cstdio>

namespace {

// The canvas is larger than the panel so the blurred shadow has room. The panel leaves 18 px on
// the left and right (18 + 864 = 882 of 900), 14 px above and 18 px below (14 + 528 = 542 of 560).
constexpr int kWidth = 900;
constexpr int kHeight = 560;
const QRectF kPanel(18, 14, 864, 528);
constexpr qreal kRadius = 14;
// kSplit is an x coordinate on the canvas, shared by the ridges, the column fills and the divider;
// the column to its right runs to kPanel.right() = 882, so it is 290 px wide.
constexpr int kSplit = 592; // the art on the left, the login column on the right

// kGold and kGoldDeep are the shared accent pair: the logo gradient, hot and pressed text buttons,
// outline borders, the checked switch track and the drop arrow all use them, so changing them
// recolours all of these.
const QColor kGold(0xF2, 0xC0, 0x5C);
const QColor kGoldDeep(0xC8, 0x7A, 0x1E);
const QColor kInk(0x14, 0x18, 0x26);
const QColor kText(0xE8, 0xE6, 0xF0);

// Sizes are set in pixels rather than points, so captions do not depend on the screen's dots per
// inch. Hinting is off so glyph outlines are not snapped to the pixel grid.
QFont UiFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The fill is needed because a new QImage's pixels are uninitialised; without it, the areas no
// painter touches, such as the margin around the panel, would hold leftover memory.
QImage Blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A box blur run three times: close enough to a Gaussian for a shadow.
QImage Blurred(const QImage &source, int radius)
{
    // Only alpha survives: every output pixel is black with the averaged alpha, which suits
    // shadows and halos, and any colour in the source is discarded.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    QList<QRgb> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int length = horizontal ? w : h;
            const int lines = horizontal ? h : w;
            line.resize(length);
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> QRgb & {
                    return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                                      : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
                };
                // The line is copied first because the average must read unblurred values while
                // at(i) overwrites the image in place.
                for (int i = 0; i < length; ++i)
                    line[i] = at(i);
                for (int i = 0; i < length; ++i) {
                    int a = 0;
                    int count = 0;
                    // The window is clipped to the line and count records how many pixels it
                    // covers, so the edges average fewer samples instead of treating the outside
                    // as transparent; with radius 6, i = 0 averages 7 pixels.
                    for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                        a += qAlpha(line[k]);
                        ++count;
                    }
                    // Black with any alpha is a valid premultiplied pixel, and an average of
                    // alphas stays within 0 to 255; integer division rounds each pass down.
                    at(i) = qRgba(0, 0, 0, a / count);
                }
            }
        }
    }
    return image;
}

QPainterPath RoundedPanel(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The fixed seed places the same stars on every run. Radii fall between 0.6 and just under 2.0 px,
// and alpha between 90 and 239.
void DrawStars(QPainter &p, const QRectF &area, int count)
{
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + random.bounded(area.width()), area.top() + random.bounded(area.height()));
        const qreal size = 0.6 + random.bounded(1.4);
        p.setBrush(QColor(255, 255, 255, 90 + random.bounded(150)));
        p.setPen(Qt::NoPen);
        p.drawEllipse(at, size, size);
    }
}

// Fills a mountain silhouette across the art column. The outline is sampled every 4 px from the
// panel's left edge up to kSplit and closed along the panel bottom. The sine weights 0.6, 0.3 and
// 0.1 add up to 1, so the crest stays within amplitude of baseY, and phase shifts the pattern so
// each layer differs.
void DrawRidge(QPainter &p, qreal baseY, qreal amplitude, qreal phase, const QColor &top, const QColor &bottom)
{
    QPainterPath ridge;
    ridge.moveTo(kPanel.left(), kPanel.bottom());
    for (int x = int(kPanel.left()); x <= kSplit; x += 4) {
        const qreal t = x / 90.0 + phase;
        const qreal y = baseY - amplitude * (0.6 * std::sin(t) + 0.3 * std::sin(t * 2.3 + 1.1) + 0.1 * std::sin(t * 5.1));
        ridge.lineTo(x, y);
    }
    ridge.lineTo(kSplit, kPanel.bottom());
    ridge.closeSubpath();
    // The gradient starts at baseY minus amplitude, the highest point the crest can reach, so the
    // top colour lands on the peaks.
    QLinearGradient fill(0, baseY - amplitude, 0, kPanel.bottom());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(ridge);
}

// A frame one pixel outside a control, so the control seems set into the panel.
void DrawWell(QPainter &p, const QRect &control, const QColor &edge)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, 1));
    // With a 1 px pen centred on a half coordinate, the frame stays on one pixel row or column
    // instead of smearing over two; for a control at x = 612 the line falls on x = 610.
    p.drawRoundedRect(QRectF(control).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
}

// Builds the window picture in layers, each covering the one before: the shadow, the sky art, the
// login column, the title bar, the status band, the control wells, then the outer border.
QImage Background()
{
    QImage image = Blank(QSize(kWidth, kHeight));
    {
        QImage shape = Blank(image.size());
        QPainter s(&shape);
        s.setRenderHint(QPainter::Antialiasing);
        s.fillPath(RoundedPanel(kPanel.translated(0, 4), kRadius), QColor(0, 0, 0, 150));
        s.end();
        // This painter ends at the block's close, before the second painter opens on the same
        // image; only one QPainter may be active on a device at a time.
        QPainter p(&image);
        p.drawImage(0, 0, Blurred(shape, 6));
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything up to setClipping(false) is clipped to the rounded panel, so the square fills
    // below get rounded corners without tracing them.
    p.setClipPath(RoundedPanel(kPanel, kRadius));

    // The night sky, moon and mountains of the art column.
    QLinearGradient sky(0, kPanel.top(), 0, kPanel.bottom());
    sky.setColorAt(0, QColor(0x1B, 0x1F, 0x45));
    sky.setColorAt(0.55, QColor(0x4A, 0x2C, 0x5E));
    sky.setColorAt(1, QColor(0xB0, 0x4F, 0x4A));
    p.fillRect(QRectF(kPanel.left(), kPanel.top(), kSplit - kPanel.left(), kPanel.height()), sky);
    // The stars fill a 200 px band that starts 40 px below the panel top, above the ridges.
    DrawStars(p, QRectF(kPanel.left(), kPanel.top() + 40, kSplit - kPanel.left(), 200), 140);
    // The moon is two ellipses with the same centre: a 90 px glow fading to full transparency,
    // then a solid 30 px disc over it.
    QRadialGradient glow(QPointF(455, 150), 90);
    glow.setColorAt(0, QColor(255, 236, 200, 160));
    glow.setColorAt(1, QColor(255, 236, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(455, 150), 90, 90);
    p.setBrush(QColor(0xFF, 0xF1, 0xD6));
    p.drawEllipse(QPointF(455, 150), 30, 30);
    // The ridges are painted back to front, each lower, flatter and darker, so the nearer layers
    // cover the farther ones.
    DrawRidge(p, 330, 55, 0.4, QColor(0x3B, 0x27, 0x4F), QColor(0x24, 0x1A, 0x38));
    DrawRidge(p, 380, 40, 2.1, QColor(0x27, 0x1C, 0x3A), QColor(0x18, 0x13, 0x29));
    DrawRidge(p, 430, 28, 4.0, QColor(0x17, 0x12, 0x26), QColor(0x10, 0x0D, 0x1C));

    // The login column.
    QLinearGradient column(kSplit, 0, kPanel.right(), 0);
    column.setColorAt(0, QColor(0x1A, 0x1E, 0x2E));
    column.setColorAt(1, QColor(0x14, 0x17, 0x24));
    p.fillRect(QRectF(kSplit, kPanel.top(), kPanel.right() - kSplit, kPanel.height()), column);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // The half-pixel offset keeps the 1 px divider in one pixel column. It starts 56 px down,
    // below the 52 px title bar and its rule.
    p.drawLine(QPointF(kSplit + 0.5, kPanel.top() + 56), QPointF(kSplit + 0.5, kPanel.bottom()));

    // The title bar across both.
    QLinearGradient bar(0, kPanel.top(), 0, kPanel.top() + 52);
    bar.setColorAt(0, QColor(0x0C, 0x0E, 0x18, 235));
    bar.setColorAt(1, QColor(0x0C, 0x0E, 0x18, 170));
    // The bar is translucent, so the art shows through it; the gold rule under it fades to nothing
    // at both ends and is strongest 30 % of the way across.
    p.fillRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), 52), bar);
    QLinearGradient rule(kPanel.left(), 0, kPanel.right(), 0);
    rule.setColorAt(0, QColor(242, 192, 92, 0));
    rule.setColorAt(0.3, QColor(242, 192, 92, 200));
    rule.setColorAt(1, QColor(242, 192, 92, 0));
    p.fillRect(QRectF(kPanel.left(), kPanel.top() + 52, kPanel.width(), 1), rule);

    // The band under the notice that holds the status line and the progress bars.
    p.fillRect(QRectF(kPanel.left(), 440, kSplit - kPanel.left(), kPanel.bottom() - 440), QColor(0x0C, 0x0E, 0x18, 200));

    // Wells of the controls that sit on the panel.
    const QColor edge(255, 255, 255, 40);
    // The wells are baked into the picture at these fixed coordinates, so a control placed
    // elsewhere no longer sits inside its frame.
    DrawWell(p, QRect(612, 96, 250, 172), edge);   // server tree
    DrawWell(p, QRect(612, 286, 250, 32), edge);   // account
    DrawWell(p, QRect(612, 326, 250, 32), edge);   // password
    DrawWell(p, QRect(40, 232, 530, 196), QColor(242, 192, 92, 90)); // notice
    // Clipping is dropped so the border can lie on the panel's edge; the 0.5 px inset keeps the 1
    // px line on whole pixels along the straight sides.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.drawPath(RoundedPanel(kPanel.adjusted(0.5, 0.5, -0.5, -0.5), kRadius));
    return image;
}

// The text becomes a path so the same outline can be blurred for the halo, filled with gold and
// stroked.
QImage Logo()
{
    QImage image = Blank(QSize(300, 96));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath text;
    QFont font = UiFont(54, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    text.addText(QPointF(18, 62), font, QStringLiteral("ZELTO"));
    // The halo is the text shape in translucent black, blurred with radius 4 and drawn 2 px lower,
    // which gives a soft shadow behind the letters.
    QImage halo = Blank(image.size());
    {
        // The halo painter ends at the block's close, before Blurred reads the image.
        QPainter h(&halo);
        h.setRenderHint(QPainter::Antialiasing);
        h.fillPath(text, QColor(0, 0, 0, 200));
    }
    p.drawImage(0, 2, Blurred(halo, 4));
    // The gradient spans y 14 to 66, about the height of the 54 px letters whose baseline is at
    // 62, so the light and deep ends fall on the glyphs.
    QLinearGradient gold(0, 14, 0, 66);
    gold.setColorAt(0, QColor(0xFF, 0xEA, 0xB0));
    gold.setColorAt(0.5, kGold);
    gold.setColorAt(1, kGoldDeep);
    p.fillPath(text, gold);
    p.setPen(QPen(QColor(0x5A, 0x33, 0x0C), 1.2));
    p.drawPath(text);
    p.setPen(QColor(0xF4, 0xE6, 0xC8));
    p.setFont(UiFont(15));
    p.drawText(QRectF(22, 68, 280, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(u"星 穹 纪 元  ·  ONLINE"));
    return image;
}

// The four button states; main saves each one under its own file-name suffix.
enum class State { Normal, Hot, Down, Disabled };

// The large start button: gold, raised; darker when pressed, grey when disabled.
QImage StartButton(State state)
{
    QImage image = Blank(QSize(250, 54));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The body is inset 1 px from the 250 × 54 image so the 1.5 px border is not cut off at the
    // edges.
    const QRectF body(1, 1, 248, 52);
    QLinearGradient fill(0, 0, 0, 54);
    switch (state) {
    case State::Normal: fill.setColorAt(0, QColor(0xFF, 0xD2, 0x72)); fill.setColorAt(1, QColor(0xD5, 0x86, 0x24)); break;
    case State::Hot: fill.setColorAt(0, QColor(0xFF, 0xE2, 0x96)); fill.setColorAt(1, QColor(0xE8, 0x99, 0x34)); break;
    // Pressed reverses the gradient, dark at the top, so the button looks sunk.
    case State::Down: fill.setColorAt(0, QColor(0xC8, 0x7A, 0x1E)); fill.setColorAt(1, QColor(0xE9, 0xAE, 0x4E)); break;
    case State::Disabled: fill.setColorAt(0, QColor(0x6A, 0x68, 0x70)); fill.setColorAt(1, QColor(0x4A, 0x48, 0x52)); break;
    }
    p.setPen(QPen(state == State::Disabled ? QColor(0x33, 0x33, 0x3A) : QColor(0x7A, 0x42, 0x0A), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(body, 8, 8);
    // A thin highlight just under the top edge, dimmer when the button is pressed.
    p.setPen(QPen(QColor(255, 255, 255, state == State::Down ? 30 : 90), 1));
    p.drawLine(QPointF(10, 3), QPointF(240, 3));
    p.setFont(UiFont(22, true));
    // Pressed text moves 1 px down; a translucent black copy 1.5 px lower is drawn first, and the
    // caption goes over it.
    const QPointF shift = state == State::Down ? QPointF(0, 1) : QPointF();
    p.setPen(QColor(0, 0, 0, 80));
    p.drawText(body.translated(shift + QPointF(0, 1.5)), Qt::AlignCenter, QStringLiteral(u"开 始 游 戏"));
    p.setPen(state == State::Disabled ? QColor(0xB8, 0xB6, 0xC0) : QColor(0x3A, 0x1E, 0x02));
    p.drawText(body.translated(shift), Qt::AlignCenter, QStringLiteral(u"开 始 游 戏"));
    return image;
}

// A button that is only text: the header links and the account links under the start button.
QImage TextButton(const QString &caption, QSize size, int pixels, State state, bool underline)
{
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = UiFont(pixels);
    // The underline appears only in the hot and pressed states of buttons that ask for one, so the
    // account links underline on hover and the header links never do.
    font.setUnderline(underline && state != State::Normal && state != State::Disabled);
    p.setFont(font);
    const QColor colour = state == State::Disabled ? QColor(0x77, 0x77, 0x82)
        : state == State::Normal ? QColor(0xC9, 0xCB, 0xD8)
        : state == State::Hot ? kGold : kGoldDeep;
    p.setPen(colour);
    p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, caption);
    return image;
}

// An outlined button of the bottom row.
QImage OutlineButton(const QString &caption, QSize size, State state)
{
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border on whole pixels inside the image.
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    // Any state other than Normal or Hot takes the strongest fill; main never asks for a disabled
    // outline button.
    p.setBrush(state == State::Normal ? QColor(255, 255, 255, 18) : state == State::Hot ? QColor(242, 192, 92, 50) : QColor(242, 192, 92, 90));
    p.setPen(QPen(state == State::Normal ? QColor(255, 255, 255, 70) : kGold, 1));
    p.drawRoundedRect(body, 4, 4);
    p.setFont(UiFont(13));
    p.setPen(state == State::Normal ? kText : QColor(0xFF, 0xE6, 0xB0));
    p.drawText(body, Qt::AlignCenter, caption);
    return image;
}

// The window's minimise and close glyphs on a round hover.
QImage WindowButton(bool close, State state)
{
    QImage image = Blank(QSize(26, 26));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // In the Normal state only the glyph is drawn, on transparency. Hover and press add a round
    // backing, red for close and faint white for minimise, stronger when pressed.
    if (state != State::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(close ? QColor(0xD8, 0x3B, 0x3B, state == State::Down ? 255 : 200) : QColor(255, 255, 255, state == State::Down ? 70 : 40));
        p.drawEllipse(QRectF(1, 1, 24, 24));
    }
    p.setPen(QPen(QColor(0xE8, 0xE6, 0xF0), 1.8, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        // The cross's ends at 8.5 and 17.5 are symmetric about 13, the centre of the 26 px image.
        p.drawLine(QPointF(8.5, 8.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 8.5), QPointF(8.5, 17.5));
    } else {
        p.drawLine(QPointF(8, 13.5), QPointF(18, 13.5));
    }
    return image;
}

// The login switch: a slider with its label; checked is password login.
QImage LoginSwitch(bool password)
{
    QImage image = Blank(QSize(150, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, 4, 34, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(password ? kGoldDeep : QColor(0x4A, 0x4E, 0x62));
    p.drawRoundedRect(track, 8, 8);
    p.setBrush(QColor(0xF6, 0xF2, 0xEA));
    // The track spans x 1 to 35 with 8 px end radii, so the knob centre sits 8 px inside either
    // end: at x 27 for password login and at x 9 otherwise.
    p.drawEllipse(QPointF(password ? 27 : 9, 12), 6.5, 6.5);
    p.setFont(UiFont(13));
    p.setPen(kText);
    p.drawText(QRectF(42, 0, 108, 24), Qt::AlignLeft | Qt::AlignVCenter,
        password ? QStringLiteral(u"账号密码登录") : QStringLiteral(u"手机验证码登录"));
    return image;
}

// Draws a downward triangle 8 px wide and 5 px tall, centred 1 px below the middle, over a solid
// background fill.
QImage DropArrow(QSize size, const QColor &background)
{
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), background);
    QPainterPath arrow;
    const QPointF c(size.width() / 2.0, size.height() / 2.0 + 1);
    arrow.moveTo(c + QPointF(-4, -2.5));
    arrow.lineTo(c + QPointF(4, -2.5));
    arrow.lineTo(c + QPointF(0, 2.5));
    arrow.closeSubpath();
    p.fillPath(arrow, kGold);
    return image;
}

// Written without PNG row filters: the launcher decodes the window-sized background before
// its first paint, and unfiltered rows decode in 2.0 ms where Qt's adaptive filtering (Paeth
// rows) took 6.5 ms, for 56 KB instead of 50 KB.
bool WriteUnfilteredPng(const QImage &image, const QString &path)
{
    // Non-premultiplied RGBA8888 gives rows in the byte order that libpng's RGBA colour type
    // expects, 4 bytes per pixel.
    const QImage rows = image.convertToFormat(QImage::Format_RGBA8888);
    // encodeName converts the path to the file system's 8-bit encoding, which fopen needs.
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Either create call can return null; the info struct is made only when the write struct
    // exists.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a write error by jumping back here.
    if (!info || setjmp(png_jmpbuf(png)) != 0) {
        // The || above short-circuits, so setjmp is never reached with a null png, and libpng's
        // destroy call accepts the null pointers a failed create leaves.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, rows.width(), rows.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PNG_FILTER_NONE turns off per-row filter choice; level 9 is zlib's strongest compression and
    // wins back some of the size that the unfiltered rows cost.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose's result is returned because buffered bytes are only flushed there, so a full disk
    // can first show up at this point.
    return std::fclose(file) == 0;
}

// Prints the failing path and leaves the decision to go on with the caller, so main writes every
// other picture before reporting failure.
bool Save(const QImage &image, const QDir &folder, const QString &name)
{
    const bool ok = WriteUnfilteredPng(image, folder.filePath(name));
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(folder.filePath(name)));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets this run without a display, and a QGuiApplication must exist
    // before text and fonts are painted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-default-skin FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the images folder and any missing parents, then cd moves into it; every
    // picture is written there.
    folder.mkpath(QStringLiteral("images"));
    folder.cd(QStringLiteral("images"));
    // The empty suffix gives the normal picture the bare name, e.g. start.png, and the other
    // states start-hot.png, start-down.png and start-disabled.png.
    const struct { State state; const char *suffix; } states[] = {
        { State::Normal, "" }, { State::Hot, "-hot" }, { State::Down, "-down" }, { State::Disabled, "-disabled" },
    };
    // Here the && short-circuits, so the logo is skipped if the background fails. The later saves
    // put Save before ok, so every later picture is still tried after a failure.
    bool ok = Save(Background(), folder, QStringLiteral("background.png")) && Save(Logo(), folder, QStringLiteral("logo.png"));
    const struct { const char *name; const char16_t *caption; QSize size; int pixels; bool underline; } texts[] = {
        { "home", u"官方网站", { 72, 26 }, 14, false }, { "pay", u"充值中心", { 72, 26 }, 14, false },
        { "contact", u"联系客服", { 72, 26 }, 14, false }, { "register", u"注册账号", { 80, 22 }, 13, true },
        { "change-password", u"修改密码", { 80, 22 }, 13, true }, { "recover-password", u"找回密码", { 80, 22 }, 13, true },
    };
    const struct { const char *name; const char16_t *caption; QSize size; } outlines[] = {
        { "settings", u"游戏设置", { 84, 26 } }, { "repair", u"修复客户端", { 96, 26 } },
    };
    for (const auto &s : states) {
        const QString suffix = QString::fromLatin1(s.suffix) + QStringLiteral(".png");
        ok = Save(StartButton(s.state), folder, QStringLiteral("start") + suffix) && ok;
        for (const auto &t : texts) {
            ok = Save(TextButton(QString::fromUtf16(t.caption), t.size, t.pixels, s.state, t.underline), folder,
                     QString::fromLatin1(t.name) + suffix) && ok;
        }
        // Disabled pictures are made only for the start and text buttons; the outline and window
        // buttons get three states each.
        if (s.state == State::Disabled)
            continue;
        for (const auto &o : outlines)
            ok = Save(OutlineButton(QString::fromUtf16(o.caption), o.size, s.state), folder, QString::fromLatin1(o.name) + suffix) && ok;
        ok = Save(WindowButton(false, s.state), folder, QStringLiteral("minimize") + suffix) && ok;
        ok = Save(WindowButton(true, s.state), folder, QStringLiteral("close") + suffix) && ok;
    }
    // The switch has one picture per position; the three arrows below differ only in size and
    // background.
    ok = Save(LoginSwitch(false), folder, QStringLiteral("login-phone.png")) && ok;
    ok = Save(LoginSwitch(true), folder, QStringLiteral("login-password.png")) && ok;
    ok = Save(DropArrow(QSize(17, 22), QColor(0x1E, 0x23, 0x36)), folder, QStringLiteral("drop.png")) && ok;
    ok = Save(DropArrow(QSize(24, 26), QColor(255, 255, 255, 18)), folder, QStringLiteral("resolution.png")) && ok;
    ok = Save(DropArrow(QSize(24, 26), QColor(242, 192, 92, 60)), folder, QStringLiteral("resolution-hot.png")) && ok;
    return ok ? 0 : 1;
}
