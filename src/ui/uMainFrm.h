#pragma once

#include "ui/ComponentStream.h"
#include "ui/Forms.h"
#include "ui/RequestedMoves.h"

#include <functional>

class QTreeWidgetItem;

// The launcher's visible window. The program carries only its empty shell; everything the
// player sees comes from the skin, read into the window when it is created and bound to the
// application controller.
namespace zelto {

class TLoginExchange;
class TMainForm;
class TServerItem;
class TSplashForm_Login_ZeltoPrime;
class TuEdit;
class TuInfLable;
class TuPhoneBtn;
class TuProgressBar;
class TuResolutionCombobox;
class TuServerCombobox;
class TuTreeView;
class TuWebBrowser;
enum class TuURLKind;

// What the main window binds its skin to: the application controller keeps the controls it
// works with and hears the player's choices in them. A Bind call comes for each such control
// of the skin, as the control is bound.
class IMainFormHost {
public:
    virtual ~IMainFormHost() = default;
    virtual void SetMainForm(TMainForm &form) = 0;
    // Once, after the window has read its skin.
    virtual void Open() = 0;
    virtual void BindWebBrowser(TuWebBrowser &browser) = 0;
    // The address of a home, pay or contact page button.
    virtual void BindPage(TuURLKind kind, const QString &address) = 0;
    virtual void BindCurProgressBar(TuProgressBar &bar) = 0;
    virtual void BindAllProgressBar(TuProgressBar &bar) = 0;
    virtual void BindInfoLabel(TuInfLable &label) = 0;
    virtual void BindServerTree(TuTreeView &tree) = 0;
    virtual void BindServerCombobox(TuServerCombobox &box) = 0;
    virtual void BindResolutionCombobox(TuResolutionCombobox &box) = 0;
    virtual void BindAccountEdit(TuEdit &edit) = 0;
    virtual void BindPasswordEdit(TuEdit &edit) = 0;
    virtual void BindPhoneButton(TuPhoneBtn &button) = 0;
    virtual void BindLoginExchange(TLoginExchange &exchange) = 0;
    // Every control of the skin is bound.
    virtual void SkinBound() = 0;
    // The server a node of the server tree stands for; none for a heading, or for a node
    // whose server the catalogue no longer holds.
    virtual const TServerItem *ServerOfNode(const QTreeWidgetItem &node) = 0;
};

class TMainForm final : public TuForm {
    Q_OBJECT
public:
    // Fills the window from a skin: the launcher's own, or one a test or the preview hands in.
    using SkinReader = std::function<void(TuCustomForm &window)>;

    // Without a host (a skin preview) the window only shows the skin.
    TMainForm(TSplashForm_Login_ZeltoPrime &shadow, IMainFormHost *host);

    // Sets the home path, loads the skin, and opens the host.
    void FormCreate(const SkinReader &readSkin);
    void LoadFromSkinData(const SkinReader &readSkin);

    bool SkinLoaded = false;
    // The shadow window moved: the main window takes the same place.
    void MoveForShadow(QPoint position);
    // Whether the display shows true colour; the shadow window draws only then.
    bool TrueColour() const { return m_trueColour; }

signals:
    // The skinned window, its controls and its shadow have been painted for the first time.
    void FirstPainted();

protected:
    // A press on the bare window does nothing: only its controls react.
    void mousePressEvent(QMouseEvent *event) override;
    // Once the skin is loaded, the shadow window follows every move.
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BindControl(TuControl &control);
    void BindTree(TuTreeView &tree);
    void BindEdit(TuEdit &edit, bool keepsTextOnEntry);

    TSplashForm_Login_ZeltoPrime &m_shadow;
    IMainFormHost *m_host;
    bool m_trueColour = false;
    bool m_painted = false;
    TRequestedMoves m_movesByShadow;
};

// The launcher's own skin, as carried in its program file: deciphered, inflated and read
// into the window. A skin that cannot be read whole leaves what was read before the fault.
void ReadSkin(TuCustomForm &window, const QByteArray &stream);
// The same for a skin already deciphered, inflated and read into a tree.
void ReadSkin(TuCustomForm &window, const TComponentStreamRead &read);

} // namespace zelto
