#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vorlik::app {

// The main window's picture buttons, painted from their captions instead of shipped bitmaps. Each look
// has a normal and a mouse-over picture; a sidebar entry and a page marker show their selected look
// when disabled.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look {
        Tile,    // 100 x 100 tool tile: icon disc and caption; mouse-over adds a frame
        Sidebar, // 127 x 36: grey, white on mouse-over, white with an orange bar when selected (disabled)
        Marker,  // page disc with a digit: grey, dark when it is the page on show (disabled)
        Glyph,   // small title-bar and gear symbols
        Logo,
        Badge,   // the red "新" badge
    };

    explicit PictureButton(QWidget* parent = nullptr);

    // The sidebar's background, which its entries and the logo paint over.
    static QColor sidebarColour();

    void setLook(Look look);
    Look look() const { return m_look; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Look m_look = Look::Glyph;
    bool m_hovered = false;
};

} // namespace vorlik::app
