// The notice page's browser engine, built as a module the launcher loads after its first paint.
#include "ui/NoticeView.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// A page that shows no script dialog when silent: alerts pass, questions get "no".
class NoticePage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    // Read on each script dialog, so a change through SetSilent holds for the next dialog without
    // a reload.
    bool silent = false;

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        if (!silent)
            QWebEnginePage::javaScriptAlert(origin, message);
    }
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        return !silent && QWebEnginePage::javaScriptConfirm(origin, message);
    }
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
        QString *result) override
    {
        // When silent, result keeps what the caller gave it and the prompt counts as cancelled.
        return !silent && QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
    }
    // Console output from page scripts is dropped whether silent or not.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

class NoticeView final : public QWebEngineView, public zelto::INoticeView {
public:
    explicit NoticeView(QWidget *parent)
        : QWebEngineView(parent)
        , m_page(new NoticePage(this))
    {
        // The page is a child of the view, so the view deletes it.
        setPage(m_page);
        setContextMenuPolicy(Qt::NoContextMenu);
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            // Loads that finish before a handler is set go unreported.
            if (m_loadFinished)
                m_loadFinished(ok);
        });
    }

    QWidget &Widget() override { return *this; }
    void SetSilent(bool silent) override { m_page->silent = silent; }
    void SetRefuseNewWindows(bool refuse) override { m_refuseNewWindows = refuse; }
    void SetLoadFinished(std::function<void(bool)> handler) override { m_loadFinished = std::move(handler); }
    // fromUserInput turns an address without a scheme into a web URL and a local path into a file
    // URL.
    void Load(const QString &address) override { load(QUrl::fromUserInput(address)); }

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override
    {
        // Returning null tells the engine no window was made, so links and scripts that open new
        // windows do nothing.
        return m_refuseNewWindows ? nullptr : QWebEngineView::createWindow(type);
    }

private:
    NoticePage *m_page;
    bool m_refuseNewWindows = false;
    std::function<void(bool)> m_loadFinished;
};

} // namespace

// The module's C entry point, looked up by name; the new view is parented to parent, which deletes
// it along with itself.
extern "C" Q_DECL_EXPORT zelto::INoticeView *zelto_new_notice_view(QWidget *parent)
{
    return new NoticeView(parent);
}
