#pragma once

#include "ui/SkinControl.h"

#include <QLabel>
#include <QMovie>

#include <future>
#include <memory>

// Texts and pictures of a skin. A press on any of them drags the window that owns it.
namespace zelto {

class TuLable : public QLabel, public TuControl {
public:
    explicit TuLable(QWidget *parent, const char *className = "TuLable");

    bool SetSkinProperty(const QString &name, const TComponentValue &value) override;
    QRegion OpaqueShape() const override;

protected:
    bool ApplyColor(const QColor &color) override;
    bool ApplyCaption(const QString &text) override;
    void SetTransparent(bool transparent);

private:
    void UpdateAlignment();

    Qt::Alignment m_horizontal = Qt::AlignLeft;
    Qt::Alignment m_vertical = Qt::AlignTop;
};

// The status line: black, opaque; the controller writes its reports into it.
class TuInfLable final : public TuLable {
public:
    explicit TuInfLable(QWidget *parent);
};

// Sets the colour a label's text is drawn in.
void SetTextColour(QLabel &label, const QColor &colour);

class TuImage final : public QWidget, public TuControl {
public:
    explicit TuImage(QWidget *parent);
    ~TuImage() override;

    // The picture as decoded (the current frame of an animation), with its alpha.
    QImage Image() const;
    // The picture's own pixels and alpha, without the colour key of Transparent. Decoded once:
    // the shadow window draws it whenever it composes its picture.
    const QImage &OriginalImage() const;
    bool Animated() const { return m_movie != nullptr; }
    // The picture is decoded on a worker thread meanwhile, and waited for when first needed:
    // the window goes on building its other controls, and the pictures of a skin are its
    // largest part to decode.
    void LoadPicture(const QByteArray &imageFile);

    bool SetSkinProperty(const QString &name, const TComponentValue &value) override;
    QRegion OpaqueShape() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Takes the decoded picture once it is needed.
    void Settle() const;
    void ApplyTransparency() const;
    QRect PictureRect(QSize pictureSize) const;

    mutable std::future<QImage> m_decoding;
    mutable QImage m_original;
    mutable QImage m_image;
    std::unique_ptr<QMovie> m_movie;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
    bool m_transparent = false;
};

} // namespace zelto
