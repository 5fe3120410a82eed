#include "ui/uSplashFrm.h"

#include "base/RunningClients.h"
#include "base/Termination.h"
#include "base/Trace.h"
#include "catalog/uServerList.h"
#include "os/Processes.h"
#include "ui/OpaqueRegion.h"
#include "ui/uCliTypes.h"
#include "ui/uMainFrm.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>

#include <vector>

namespace zelto {
namespace {

constexpr int kShadowTag = 9999;
constexpr int kTimerMs = 1000;

} // namespace

TSplashForm_Login_ZeltoPrime::TSplashForm_Login_ZeltoPrime(IShadowWindowHost *host)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("SplashForm_Login_ZeltoPrime"));
    setWindowTitle(QStringLiteral("SplashForm_Login_ZeltoPrime"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(714, 344);
    CentreOnDesktop(*this);
    WindowDragger::Install(*this);
    Timer.setInterval(kTimerMs);
    connect(&Timer, &QTimer::timeout, this, &TSplashForm_Login_ZeltoPrime::TimerTimer);
    Timer.start();
}

void TSplashForm_Login_ZeltoPrime::FormCreate(const QString &title)
{
    setWindowTitle(title);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppActivate();
    });
}

void TSplashForm_Login_ZeltoPrime::AlginMainForm()
{
    if (!m_mainForm || m_destroying || !m_mainForm->SkinLoaded)
        return;
    if (m_mainForm->pos() != pos())
        m_mainForm->MoveForShadow(pos());
    m_mainForm->raise();
}

void TSplashForm_Login_ZeltoPrime::FollowMainForm(const QRect &geometry)
{
    if (geometry.topLeft() != pos())
        m_movesByMainForm.Expect(geometry.topLeft());
    setGeometry(geometry);
    // A move changes nothing in the picture, which is drawn in the main window's coordinates.
    if (geometry.size() != m_composedSize)
        UpdateForm();
}

QImage TSplashForm_Login_ZeltoPrime::ComposedPicture(const std::vector<const TuImage *> &tagged) const
{
    // A first picture that fills the window, as the default skin's background does, is where
    // the composing starts (alone, it is the picture): drawing it onto a transparent one took
    // 1 ms of the start. Painting on it draws on a copy; the image keeps its own.
    const QImage &first = tagged.front()->OriginalImage();
    const bool firstFills = tagged.front()->mapTo(m_mainForm, QPoint(0, 0)).isNull() && first.size() == size()
        && first.format() == QImage::Format_ARGB32_Premultiplied;
    if (firstFills && tagged.size() == 1)
        return first;
    QImage picture = first;
    if (!firstFills) {
        picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    QPainter painter(&picture);
    for (auto image = tagged.begin() + (firstFills ? 1 : 0); image != tagged.end(); ++image)
        painter.drawImage((*image)->mapTo(m_mainForm, QPoint(0, 0)), (*image)->OriginalImage());
    painter.end();
    return picture;
}

void TSplashForm_Login_ZeltoPrime::UpdateForm()
{
    if (!m_mainForm || !m_mainForm->TrueColour())
        return;
    m_composedSize = size();
    std::vector<const TuImage *> tagged;
    for (TuControl *control : SkinControlsOf(*m_mainForm)) {
        if (!IsSkinClass(&control->Widget(), QLatin1StringView("TuImage")) || control->Tag() != kShadowTag)
            continue;
        const auto &image = static_cast<const TuImage &>(control->Widget());
        if (!image.OriginalImage().isNull())
            tagged.push_back(&image);
    }
    update();
    if (tagged.empty()) {
        // Nothing to draw: composing a window-sized picture and its mask took 2-3 ms of the
        // start for nothing.
        m_picture = QImage();
        clearMask();
        return;
    }
    m_picture = ComposedPicture(tagged);
    // Without a compositor the see-through part must still let clicks and the desktop through.
    setMask(OpaqueRegion(m_picture));
}

void TSplashForm_Login_ZeltoPrime::BringToFront()
{
    Trace(QStringLiteral(u"另一次启动请求显示登陆器窗口"));
    showNormal();
    raise();
    activateWindow();
    AlginMainForm();
}

void TSplashForm_Login_ZeltoPrime::TimerTimer()
{
    QStringList &clients = RunningClients();
    const int maxClient = m_host ? m_host->MaxClient() : TServerInfo().MaxClient;
    for (qsizetype i = clients.size() - 1; i >= 0; --i) {
        if (os::ProcessRunning(clients.at(i).toLongLong()))
            continue;
        clients.removeAt(i);
        if (clients.size() < maxClient)
            show();
    }
    if (m_host)
        m_host->ConnectPendingServer();
}

void TSplashForm_Login_ZeltoPrime::AppActivate()
{
    AlginMainForm();
    if (m_mainForm && m_mainForm->isVisible())
        m_mainForm->raise();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(window) && window->isVisible())
            window->raise();
    }
}

void TSplashForm_Login_ZeltoPrime::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (!m_picture.isNull())
        painter.drawImage(0, 0, m_picture);
}

void TSplashForm_Login_ZeltoPrime::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_mainForm)
        m_mainForm->show();
    AlginMainForm();
}

void TSplashForm_Login_ZeltoPrime::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_movesByMainForm.Consume(event->pos()))
        AlginMainForm();
}

void TSplashForm_Login_ZeltoPrime::closeEvent(QCloseEvent *event)
{
    // The application's main window: closing it ends the launcher.
    m_destroying = true;
    QWidget::closeEvent(event);
    RequestApplicationTermination();
}

} // namespace zelto
