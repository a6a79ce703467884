#pragma once

#include "ui/PictureLoader.h"
#include "ui/ToolWindow.h"
#include "generators/widgets/SearchBox.h"

#include <memory>

namespace Ui {
class SearchBoxWindow;
}

namespace vorlik::widgets {

class SearchBoxWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SearchBoxWindow(Services& services, QWidget* parent = nullptr);
    ~SearchBoxWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

    static const QString kPictureLoading;
    static const QString kPictureFailed;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void recomputeButtonWidth();
    void pictureChanged(const QString& address);
    void showPicture(PictureLoader::State state);
    void reset();

    std::unique_ptr<Ui::SearchBoxWindow> ui;
    SearchBox m_tool;
    PictureLoader m_picture;
    bool m_pictureStale = false; // the address changed while the window was not shown
};

} // namespace vorlik::widgets
