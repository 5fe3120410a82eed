#pragma once

#include <QString>

#include <functional>

class QWidget;

// The browser that shows the operator's notice page. Its engine is large: linked into the
// launcher it doubled the time to the first paint. So it lives in a module of its own, which
// the launcher carries inside itself and loads when the first page is asked for; this is all
// the launcher knows of it.
namespace zelto {

class INoticeView {
public:
    virtual ~INoticeView() = default;
    // The view's widget, a child of the parent it was made with.
    virtual QWidget &Widget() = 0;
    // Silent: no script dialogs (alerts pass, questions get "no").
    virtual void SetSilent(bool silent) = 0;
    virtual void SetRefuseNewWindows(bool refuse) = 0;
    virtual void SetLoadFinished(std::function<void(bool ok)> handler) = 0;
    virtual void Load(const QString &address) = 0;
};

// The module's one entry: a new view, owned by `parent` as its child.
using NewNoticeViewFunction = INoticeView *(*)(QWidget *parent);
inline constexpr char kNewNoticeViewSymbol[] = "zelto_new_notice_view";

} // namespace zelto
