/*
 * Skinned labels and images that take part in the window's see-through shape. Each reports through
 * OpaqueShape the region where it covers the window, and calls ShapeChanged whenever that region
 * may have changed. The shape of a transparent TuLable is found by rendering it into a cleared
 * ARGB image and passing that image to OpaqueRegion. TuImage decodes its picture on a pool thread
 * into a promise. The first reader of the picture (Settle, reached through OriginalImage, Image or
 * AutoSize) waits for the future, stores the result and applies the colour key. A GIF that plays
 * as a QMovie is kept alongside the still picture, and while it is held Image returns the movie's
 * current frame.
 */
#include "ui/Labels.h"

#include "ui/OpaqueRegion.h"

#include <QBuffer>
#include <QPainter>
#include <QStyle>
#include <QThreadPool>

namespace zelto {

TuLable::TuLable(QWidget *parent, const char *className)
    : QLabel(parent)
    , TuControl(*this, className)
{
    SetTransparent(true);
    UpdateAlignment();
    WindowDragger::Install(*this);
}

void TuLable::SetTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
    ShapeChanged();
}

bool TuLable::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("Transparent")) {
        const auto flag = BooleanValue(value);
        if (flag)
            SetTransparent(*flag);
        return flag.has_value();
    }
    if (name == QLatin1String("Alignment") || name == QLatin1String("Layout")) {
        if (value.kind != TValueKind::Ident)
            return false;
        // Alignment and Layout share one branch. A horizontal value changes only m_horizontal and
        // a vertical one only m_vertical, whichever property name carried it; any other identifier
        // is refused.
        if (value.text == QLatin1String("taCenter")) m_horizontal = Qt::AlignHCenter;
        else if (value.text == QLatin1String("taRightJustify")) m_horizontal = Qt::AlignRight;
        else if (value.text == QLatin1String("taLeftJustify")) m_horizontal = Qt::AlignLeft;
        else if (value.text == QLatin1String("tlCenter")) m_vertical = Qt::AlignVCenter;
        else if (value.text == QLatin1String("tlBottom")) m_vertical = Qt::AlignBottom;
        else if (value.text == QLatin1String("tlTop")) m_vertical = Qt::AlignTop;
        else return false;
        UpdateAlignment();
        return true;
    }
    if (name == QLatin1String("WordWrap")) {
        const auto flag = BooleanValue(value);
        if (flag)
            setWordWrap(*flag);
        return flag.has_value();
    }
    return TuControl::SetSkinProperty(name, value);
}

void TuLable::UpdateAlignment() { setAlignment(m_horizontal | m_vertical); }

void SetTextColour(QLabel &label, const QColor &colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

bool TuLable::ApplyColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    return true;
}

bool TuLable::ApplyCaption(const QString &text)
{
    setText(text);
    ShapeChanged();
    return true;
}

QRegion TuLable::OpaqueShape() const
{
    if (autoFillBackground())
        return QRegion(rect());
    // A transparent label covers the window only where its text is drawn.
    QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // render is not const, hence the cast. With DrawChildren alone the window background is left
    // out, so only the text and child widgets mark pixels.
    const_cast<TuLable *>(this)->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    return OpaqueRegion(drawn);
}

TuInfLable::TuInfLable(QWidget *parent)
    : TuLable(parent, "TuInfLable")
{
    SetTransparent(false);
    ApplyColor(Qt::black);
}

TuImage::TuImage(QWidget *parent)
    : QWidget(parent)
    , TuControl(*this, "TuImage")
{
    WindowDragger::Install(*this);
}

// A picture still being decoded is waited for: the worker must not outlive the application.
TuImage::~TuImage()
{
    if (m_decoding.valid())
        m_decoding.wait();
}

void TuImage::LoadPicture(const QByteArray &imageFile)
{
    if (m_decoding.valid())
        m_decoding.wait(); // the picture it replaces, for the same reason
    // The promise is shared by the pool task and by the future held here. The image file is
    // captured by value, so the task holds its own QByteArray object.
    auto decoded = std::make_shared<std::promise<QImage>>();
    m_decoding = decoded->get_future();
    QThreadPool::globalInstance()->start([decoded, imageFile] { decoded->set_value(DecodePicture(imageFile)); });
    m_movie.reset();
    if (imageFile.startsWith("GIF8")) {
        auto movie = std::make_unique<QMovie>();
        auto *buffer = new QBuffer(movie.get());
        buffer->setData(imageFile);
        movie->setDevice(buffer);
        // A GIF that QMovie cannot read, or that reports exactly one frame, is shown only from the
        // decoded still picture.
        if (movie->isValid() && movie->frameCount() != 1) {
            connect(movie.get(), &QMovie::frameChanged, this, [this] { update(); });
            m_movie = std::move(movie);
            m_movie->start(); // an animated picture starts animating once loaded
        }
    }
    update();
    ShapeChanged();
}

void TuImage::Settle() const
{
    if (!m_decoding.valid())
        return;
    // get() blocks until the pool thread has set the value and leaves the future invalid, so each
    // decoding is taken once and later calls return at once.
    m_original = m_decoding.get();
    ApplyTransparency();
}

const QImage &TuImage::OriginalImage() const
{
    Settle();
    return m_original;
}

void TuImage::ApplyTransparency() const
{
    m_image = m_original;
    if (!m_transparent || m_image.isNull() || m_image.hasAlphaChannel())
        return;
    // A picture without alpha is see-through where it has the colour of its bottom-left pixel.
    m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    // Example: if the bottom-left pixel is opaque white, every opaque white pixel becomes fully
    // transparent, and OpaqueShape then treats the picture as one with alpha.
    const QRgb key = m_image.pixel(0, m_image.height() - 1);
    for (int y = 0; y < m_image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
}

QImage TuImage::Image() const
{
    Settle();
    return m_movie ? m_movie->currentImage() : m_image;
}

bool TuImage::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("Picture.Data")) {
        if (value.kind != TValueKind::Binary)
            return false;
        LoadPicture(PictureFileFromData(value.bytes));
        return true;
    }
    bool *flag = name == QLatin1String("Stretch") ? &m_stretch
        : name == QLatin1String("Center") ? &m_center
        : name == QLatin1String("Proportional") ? &m_proportional
        : name == QLatin1String("Transparent") ? &m_transparent
        : nullptr;
    if (flag) {
        const auto read = BooleanValue(value);
        if (read)
            *flag = *read;
        // While decoding is pending, Settle applies the key once the picture arrives, using
        // whatever m_transparent holds at that moment.
        if (flag == &m_transparent && !m_decoding.valid()) // else it applies once decoded
            ApplyTransparency();
        update();
        ShapeChanged();
        return read.has_value();
    }
    if (name == QLatin1String("AutoSize")) {
        const auto read = BooleanValue(value);
        // Settle waits for a pending decode, so the size read is that of the real picture.
        Settle();
        if (read && *read && !m_image.isNull())
            resize(m_image.size());
        return read.has_value();
    }
    return TuControl::SetSkinProperty(name, value);
}

QRect TuImage::PictureRect(QSize pictureSize) const
{
    QSize shown = pictureSize;
    const bool larger = pictureSize.width() > width() || pictureSize.height() > height();
    // Stretch fills the control, and Proportional keeps the aspect ratio, shrinking a larger
    // picture or, together with Stretch, growing it. For example, a 200x100 picture in a 100x100
    // proportional control is shown at 100x50, then placed top-left or centred.
    if (m_stretch || (m_proportional && larger))
        shown = m_proportional ? pictureSize.scaled(size(), Qt::KeepAspectRatio) : size();
    const Qt::Alignment alignment = m_center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop;
    return QStyle::alignedRect(layoutDirection(), alignment, shown, rect());
}

void TuImage::paintEvent(QPaintEvent *)
{
    const QImage image = Image();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(image.size()), image);
}

QRegion TuImage::OpaqueShape() const
{
    const QImage image = Image();
    if (image.isNull())
        return {};
    const QRect placed = PictureRect(image.size());
    if (!image.hasAlphaChannel())
        return QRegion(placed) & rect();
    // A picture with alpha is scaled to its placed size so that the opaque region matches what is
    // drawn; the result is clipped to the control.
    const QImage scaled = image.size() == placed.size() ? image : image.scaled(placed.size());
    return OpaqueRegion(scaled).translated(placed.topLeft()) & rect();
}

} // namespace zelto
