/*
 * Serves the update presenter through TuClientApp. The run source comes from the selected server's
 * mod info, and the server tree, the status label and the two progress bars are passed through to
 * it. The label and the bars may be missing: writes to them are then dropped, ShownStatus gives an
 * empty text and Bar gives nullopt.
 */
#include "app/DownManagerHost.h"

#include "app/uLogin.h"
#include "base/ConfigurationReader.h"

namespace zelto {

TDownRunSource TDownManagerHost::RunSource() const
{
    const TModinfo &modinfo = FApp.ServerInfo().Modinfo;
    return { modinfo.WinUrl(), modinfo.resVer, CurrentGameClient(), FApp.Configuration(), RunningExecutablePath() };
}

void TDownManagerHost::SetServerTreeEnabled(bool enabled) { FApp.SetServerTreeEnabled(enabled); }

bool TDownManagerHost::HasStatusLabel() const { return FApp.FTuInfLable; }

void TDownManagerHost::ShowStatus(const QString &text)
{
    if (FApp.FTuInfLable)
        FApp.FTuInfLable->setText(text);
}

QString TDownManagerHost::ShownStatus() const { return FApp.FTuInfLable ? FApp.FTuInfLable->text() : QString(); }

void TDownManagerHost::SetStatusColour(const QColor &colour)
{
    if (FApp.FTuInfLable)
        SetTextColour(*FApp.FTuInfLable, colour);
}

std::optional<TBarValues> TDownManagerHost::Bar(TDownBar bar) const
{
    const TuProgressBar *progress = BarOf(bar);
    if (!progress)
        return std::nullopt;
    return TBarValues { progress->Min(), progress->Position(), progress->Max() };
}

void TDownManagerHost::SetBar(TDownBar bar, const TBarValues &values)
{
    if (TuProgressBar *progress = BarOf(bar)) {
        progress->SetMin(values.Min);
        progress->SetMax(values.Max);
        progress->SetPosition(values.Position);
    }
}

TuProgressBar *TDownManagerHost::BarOf(TDownBar bar) const
{
    // Any bar other than Current selects the overall progress bar.
    return bar == TDownBar::Current ? FApp.FTuCurProgressBar.data() : FApp.FTuAllProgressBar.data();
}

} // namespace zelto
