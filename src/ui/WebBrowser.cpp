/*
 * Embeds a notice-page view that an in-memory module creates, and keeps it filling this widget.
 * The module's entry symbol is resolved once and shared by all browsers. NavigateToStart creates
 * the view on its first call, routes the view's load-finished callback to the LoadFinished signal
 * and pushes the silent and new-window settings; the setters push them again whenever a view
 * exists. The skin's OpenUrl property supplies the address.
 */
#include "ui/WebBrowser.h"

#include "base/Trace.h"
#include "os/MemoryModule.h"
#include "ui/NoticeView.h"

#include <QTimer>
#include <QWidget>

namespace zelto {

QByteArrayView NoticeViewModuleImage(); // the module's bytes, written into the program by the build

namespace {

// The module is loaded once, by the first browser that shows a page.
const os::MemoryModuleSymbol &NoticeViewEntry()
{
    // The lambda runs once, under the static's initialisation. A failed load is cached as well, so
    // later calls get the same null address without retrying, and the failure is traced only once.
    static const os::MemoryModuleSymbol entry = [] {
        os::MemoryModuleSymbol loaded = os::LoadMemoryModuleSymbol(NoticeViewModuleImage(), "zelto-notice-view", kNewNoticeViewSymbol);
        if (!loaded.address)
            Trace(QStringLiteral(u"公告页浏览器无法载入：%1").arg(loaded.error));
        return loaded;
    }();
    return entry;
}

} // namespace

TuWebBrowser::TuWebBrowser(QWidget *parent)
    : QWidget(parent)
    , TuControl(*this, "TuWebBrowser")
{
}

void TuWebBrowser::SetSilent(bool silent)
{
    m_silent = silent;
    ApplyBehaviour();
}

void TuWebBrowser::SetRefuseNewWindows(bool refuse)
{
    m_refuseNewWindows = refuse;
    ApplyBehaviour();
}

void TuWebBrowser::ApplyBehaviour()
{
    if (m_view) {
        m_view->SetRefuseNewWindows(m_refuseNewWindows);
        m_view->SetSilent(m_silent);
    }
}

void TuWebBrowser::NavigateToStart()
{
    if (FOpenUrl.isEmpty())
        return;
    if (!m_view) {
        const auto newView = reinterpret_cast<NewNoticeViewFunction>(NoticeViewEntry().address);
        if (!newView) {
            // Queued so the signal reaches the caller after NavigateToStart has returned. m_view
            // stays null, so a later call tries again, but the cached null address makes it end
            // here again.
            QTimer::singleShot(0, this, [this] { emit LoadFinished(false); });
            return;
        }
        m_view = newView(this);
        m_view->SetLoadFinished([this](bool ok) {
            Trace(QStringLiteral(u"公告页已载入 %1").arg(ok ? 1 : 0)); // the start-up benchmark waits for this line
            emit LoadFinished(ok);
        });
        // Settings made before the view existed take effect now.
        ApplyBehaviour();
        // The view's widget is a child placed at rect() to cover this widget; resizeEvent keeps it
        // that way.
        m_view->Widget().setGeometry(rect());
        m_view->Widget().show();
    }
    // Every call loads FOpenUrl again, including when the view already exists.
    m_view->Load(FOpenUrl);
}

bool TuWebBrowser::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("OpenUrl")) {
        const auto text = TextValue(value);
        if (text)
            FOpenUrl = *text;
        // A value that is not text is reported as not applied and keeps the previous address.
        return text.has_value();
    }
    return TuControl::SetSkinProperty(name, value);
}

void TuWebBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->Widget().setGeometry(rect());
}

} // namespace zelto
