#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class HelpWindow;
}

namespace vorlik::app {

// "☆软件帮助说明☆": usage notes, the maker's contact and chat-group links, the forum link.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    Ui::HelpWindow& form() const { return *ui; }

    // The instant messenger's chat link for the maker's account, and the link that joins the group.
    static QString contactAddress();
    static QString groupAddress();
    static QString forumHelpAddress();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::HelpWindow> ui;
};

} // namespace vorlik::app
