#pragma once

#include "framework/Services.h"
#include "ui/ToolWindow.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace vorlik {
class ToolWindow;
}

namespace vorlik::preview {

// The services a tool sees while the live preview computes its outcome. Templates and pages come from
// a cache filled in the background: a text not fetched yet answers empty at once and is recorded as
// missing, so that computing an outcome never waits for the network. Each text is fetched once per
// preview; a failed fetch is remembered for a while (the tool then says its usual template message)
// and tried again after that. The clock and random seed are the wrapped services' own.
class PreviewServices : public QObject, public Services {
    Q_OBJECT
public:
    explicit PreviewServices(Services& inner, QObject* parent = nullptr);

    QString remoteText(const QString& path) override;
    QByteArray httpGet(const QString& address) override;
    Fetched fetch(const QString& address) override;
    QByteArray comHttpGet(const QString& address) override;
    std::uint32_t tickCount() const override { return m_inner.tickCount(); }
    QDateTime now() const override { return m_inner.now(); }

    // Whether the last computation asked for something that is not here yet; fetchMissing fetches it and
    // clears the record.
    bool takeMissing();
    // Starts the fetches of what was missing; fetched() follows when one of them has arrived.
    void fetchMissing();
    // Fetches that failed are tried again when next asked for (the seller changed the form: a template
    // server that is back draws at once).
    void retryFailed();
    bool fetching() const { return !m_inFlight.isEmpty(); }

    static constexpr int kRetryFailedAfterMs = 15000;
    static constexpr int kPagesKept = 64;

signals:
    void fetched();

private:
    enum class Kind { Text, Page, Fetch, Picture };
    struct Entry {
        Fetched answer;
        QString text;
        QElapsedTimer age;
        bool failed() const { return text.isEmpty() && !answer.succeeded(); }
    };
    const Entry* lookup(Kind kind, const QString& key);

    Services& m_inner;
    QHash<QString, Entry> m_cache; // by kind letter + key
    QSet<QString> m_missing;
    QSet<QString> m_inFlight;
};

// What the preview shows for one state of a tool window.
struct PreviewResult {
    enum class Kind {
        Snippet, // `html` is what the tool would copy now
        Refused, // the form does not pass the tool's checks: `message` is the tool's own
        Waiting, // a template or page is being fetched
        Nothing, // the tool makes no snippet
    };
    Kind kind = Kind::Nothing;
    QString html;
    QString message;
};

// Follows the tool window the seller used last and computes its snippet a short pause after the form
// last changed, with the tool's own generation on the window's current form: nothing is copied, no
// message is raised, the focus stays where it is.
class LivePreview : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 300;

    explicit LivePreview(Services& services, QObject* parent = nullptr);
    ~LivePreview() override;

    // Follows `window` from now on (nullptr: none); recomputes at once.
    void follow(ToolWindow* window);
    ToolWindow* followed() const { return m_window; }

    // Computes the snippet now (the pause's end does this).
    void refresh();
    // A change of the form was seen: recomputes after the pause, counted from the last change.
    void scheduleRefresh();

    const PreviewResult& result() const { return m_result; }
    // No change waits for the pause and nothing is being fetched: the result is the form's.
    bool settled() const {
        return !m_pause.isActive() && !m_services.fetching() && m_result.kind != PreviewResult::Kind::Waiting;
    }
    // The last snippet shown; kept while a form is refused.
    const QString& lastSnippet() const { return m_lastSnippet; }
    // The column width the followed tool makes its snippet for (950, 990 or 1920).
    int toolWidth() const { return m_toolWidth; }

    // Whether the preview shows anything of the tool of that caption (its row of the tool table says).
    static bool makesSnippet(QStringView caption);
    // The outcome of `window` for its current form, computed with `services` (nullptr: the window's own).
    static PreviewResult compute(ToolWindow& window, Services& services);
    // The width a form's values ask for: a checked 990/1920 choice, a layout naming its width or a width box,
    // 950 otherwise.
    static int widthFor(ToolWindow& window);
    static int widthFor(const FormState& state);
    // What the snippet check finds in `html` for a module `width` wide, in one line for the preview's
    // status line: how many errors and hints, and the first of the worst kind with its line; that it found
    // nothing, when so. `errors`, when given, says whether any finding is an error.
    static QString findingsText(const QString& html, int width, bool* errors = nullptr);

    static QString kNoWindowText();
    static QString kNothingText();
    static QString kWaitingText();

signals:
    // After each computation (the result may be the same as before).
    void updated();
    void followedChanged(vorlik::ToolWindow* window);

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void watchControls();
    void followAnother();

    PreviewServices m_services;
    QPointer<ToolWindow> m_window;
    QList<QPointer<ToolWindow>> m_used; // most recently used last
    QObject* m_watch = nullptr;         // owns the connections to the followed window's controls
    QTimer m_pause;
    PreviewResult m_result;
    QString m_lastSnippet;
    int m_toolWidth = 950;
};

} // namespace vorlik::preview
