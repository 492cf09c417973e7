#include "clock/clock_window.h"

#include "clock/window_units.h"
#include "clock/device_pixels.h"
#include "platform/window_flags.h"

#include <QBackingStore>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

namespace uhr {

// --- faces and outline ---------------------------------------------------------------------

void Uhr::selectFace(int face) {
    if (face < 0 || face >= FacePictures::Count) {
        return;
    }
    if (face != currentFace_) {
        currentFace_ = face;
        update();
    }
}

void Uhr::drawBackground(bool stretched) {
    const BackgroundKey key{currentFace_, size(), devicePixelRatioF(), stretched};
    if (key == backgroundKey_) {
        return; // already drawn at this size
    }
    const QColor window = palette().color(QPalette::Window);
    if (stretched) {
        background_ = faces_.render(currentFace_, size(), key.ratio, window);
    } else {
        background_ = QImage(size() * key.ratio, QImage::Format_RGB32);
        background_.setDevicePixelRatio(key.ratio);
        background_.fill(window);
        QPainter painter(&background_);
        painter.drawImage(
            QPointF(0, 0),
            faces_.render(currentFace_, faces_.nativeSize(currentFace_), key.ratio, window));
    }
    backgroundKey_ = key;
    update();
}

void Uhr::PaintFace() {
    if (Width() != Height()) {
        return;
    }
    // The stretched face is drawn when the window is next painted, so the start-up shows the
    // window before it spends time on the picture and its fonts.
    stretchedFace_ = true;
    const BackgroundKey wanted{currentFace_, size(), devicePixelRatioF(), true};
    if (!(wanted == backgroundKey_)) {
        update();
    }
}

QRegion Uhr::composeFrame(const QRegion& area) {
    const qreal ratio = devicePixelRatioF();
    if (frame_.size() != background_.size() || frame_.devicePixelRatio() != ratio) {
        frame_ = QImage(background_.size(), QImage::Format_RGB32);
        frame_.setDevicePixelRatio(ratio);
    }
    // Every paint recomposes all of its area, so what the frame held before does not matter.
    return RecomposeFrame(background_, frame_, model_, area, labels_);
}

QImage Uhr::renderFrame() {
    drawBackground(Width() == Height() && stretchedFace_);
    composeFrame(rect());
    return frame_.copy();
}

QImage* Uhr::backingImage() const {
    if (smoothEdge_ && round_) {
        return nullptr; // the disc on a transparent window: its edge needs the painter's blend
    }
    // Only a paint into this window's own backing store, not a render into another device.
    QBackingStore* store = backingStore();
    QPoint offset;
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image ||
        redirected(&offset) != device || !offset.isNull()) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    if (!image->isDetached()) {
        return nullptr; // shared with a copy: writing would detach it from the platform's buffer
    }
    // Opaque 32-bit pixels, as the background's, whichever of these formats holds them.
    const QImage::Format format = image->format();
    const bool sameLayout = format == QImage::Format_RGB32 ||
                            format == QImage::Format_ARGB32_Premultiplied ||
                            format == QImage::Format_ARGB32;
    return sameLayout && image->size() == background_.size() &&
                   image->devicePixelRatio() == background_.devicePixelRatio()
               ? image
               : nullptr;
}

void Uhr::paintEvent(QPaintEvent* event) {
    // Square and alone, PaintFace keeps the stretched face; otherwise the picture at its own size.
    drawBackground(Width() == Height() && stretchedFace_);
    // The window's backing store is an image of the same opaque pixels on the usual platforms,
    // and keeps the last picture between paints: the changes are composed straight into it,
    // without a painter set up every second and without a frame of our own besides.
    if (QImage* target = backingImage()) {
        RecomposeFrame(background_, *target, model_, event->region(), labels_);
        frame_ = QImage();
        return;
    }
    composeFrame(event->region());
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), frame_);
    if (smoothEdge_ && round_) {
        // Only the disc stays, its edge partly transparent.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPointF(0, 0), disc());
    }
}

const QImage& Uhr::disc() {
    // As large as the frame it cuts out.
    if (disc_.size() != frame_.size() || disc_.devicePixelRatio() != frame_.devicePixelRatio()) {
        disc_ = TransparentImage(frame_.size(), frame_.devicePixelRatio());
        QPainter painter(&disc_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(0, 0, width(), height()));
    }
    return disc_;
}

void Uhr::Rund() {
    round_ = true;
    if (smoothEdge_) {
        // The outline a compositor casts its shadow from, a pixel wider than the disc so that
        // the smooth edge is inside it.
        setMask(QRegion(-1, -1, width() + 2, height() + 2, QRegion::Ellipse));
        update();
        return;
    }
    setMask(QRegion(0, 0, width(), height(), QRegion::Ellipse));
}

void Uhr::Eckig() {
    round_ = false;
    setMask(QRegion(0, 0, width(), height()));
    if (smoothEdge_) {
        update();
    }
}

void Uhr::TopWindow() {
    topmost_ = true;
    SetKeepAbove(*this, true);
}

} // namespace uhr
