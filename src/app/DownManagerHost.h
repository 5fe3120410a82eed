#pragma once

#include "update/DownManager.h"

// The client update presenter's view of the application controller: its server tree, status
// label and progress bars, and the catalogue's package address.
namespace zelto {

class TuClientApp;
class TuProgressBar;

class TDownManagerHost final : public IDownHost {
public:
    explicit TDownManagerHost(TuClientApp &app) : FApp(app) {}

    TDownRunSource RunSource() const override;
    void SetServerTreeEnabled(bool enabled) override;
    bool HasStatusLabel() const override;
    void ShowStatus(const QString &text) override;
    QString ShownStatus() const override;
    void SetStatusColour(const QColor &colour) override;
    std::optional<TBarValues> Bar(TDownBar bar) const override;
    void SetBar(TDownBar bar, const TBarValues &values) override;

private:
    TuProgressBar *BarOf(TDownBar bar) const;

    TuClientApp &FApp;
};

} // namespace zelto
