#include "app/CQOR_ZIrudaDlg.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>

#include "device/LedPreview.h"
#include "settings/LanguageSwitch.h"
#include "settings/ProfileFiles.h"
#include "settings/ResetToDefaults.h"
#include "state/ProgramState.h"
#include "ui/ControlColours.h"
#include "ui/Fonts.h"
#include "ui/LanguageMenus.h"
#include "ui/SkinImages.h"

CQOR_ZIrudaDlg::CQOR_ZIrudaDlg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowSystemMenuHint) {
    setWindowTitle(QStringLiteral("Vornel"));
    // Every paint covers the whole window from the composed page: no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

CQOR_ZIrudaDlg::~CQOR_ZIrudaDlg() {
    // The preview thread posts repaints to this window: end it first.
    if (ownPreview_)
        ownPreview_->Stop();
}

void CQOR_ZIrudaDlg::Bind(ProgramState& state, HidServices* hid, PointerSettings& pointer,
                          const SkinFonts& fonts) {
    state_ = &state;
    hid_ = hid;
    pointer_ = &pointer;
    fonts_ = &fonts;
    state.page.vendorSiteAddress = ReadVendorSiteAddress(state.configPath);
    model_ = std::make_unique<PointerModel>(state, hid, pointer, static_cast<PointerActions&>(*this));
    lists_ = std::make_unique<FunctionLists>(*this, state, fonts);
}

void CQOR_ZIrudaDlg::UseProgramServices(Prompts& prompts, LanguageMenus* menus,
                                        std::function<void()> exitDriver) {
    prompts_ = &prompts;
    menus_ = menus;
    exitDriver_ = std::move(exitDriver);
}

LedPreviewThread* CQOR_ZIrudaDlg::LedPreview() {
    if (sharedPreview_)
        return sharedPreview_;
    if (!ownPreview_ && state_) {
        ProgramState& state = *state_;
        ownPreview_ = std::make_unique<LedPreviewThread>(
            state, [&state] { return state.page.CurrentPage() == Page::Color; },
            [this] { RequestRepaint(); });
    }
    return ownPreview_.get();
}

void CQOR_ZIrudaDlg::ShowRestored() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void CQOR_ZIrudaDlg::RequestRepaint() {
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

QWidget* CQOR_ZIrudaDlg::MacroControl(int index) const {
    return index >= 0 && index < static_cast<int>(macroControls_.size()) ? macroControls_[index].data()
                                                                          : nullptr;
}

QImage CQOR_ZIrudaDlg::ComposedPage() {
    if (!state_ || !fonts_)
        return {};
    return painter_.Compose(*state_, *fonts_).copy();
}

// --- Painting ------------------------------------------------------------------

void CQOR_ZIrudaDlg::paintEvent(QPaintEvent*) {
    if (!state_ || !fonts_)
        return;
    PageState& page = state_->page;
    if (page.subListChosen) {
        // A choice in a sub-list closes the open function list.
        page.subListChosen = false;
        CloseFunctionList();
    }
    // Composed off screen, then copied in one step; the platform clips the
    // copy to the part that needs painting.
    const QImage& surface = painter_.Compose(*state_, *fonts_);
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, surface);
}

void CQOR_ZIrudaDlg::Repaint(RepaintArea area) {
    QRegion region;
    if (area == RepaintArea::RepaintRegion && state_)
        region = FromRegionRects(state_->skin.repaintRegion);
    if (region.isEmpty())
        region = rect();
    pendingPaint_ += region;
    update(region);
}

void CQOR_ZIrudaDlg::PaintNow() {
    if (pendingPaint_.isEmpty() || !isVisible())
        return;
    repaint(pendingPaint_);
    pendingPaint_ = QRegion();
}

// --- Pointer -------------------------------------------------------------------

void CQOR_ZIrudaDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!model_)
        return;
    if (ownDrag_) {
        if (event->buttons() & Qt::LeftButton) {
            move(event->globalPosition().toPoint() - dragOffset_);
            return;
        }
        ownDrag_ = false;
    }
    // After a drag the desktop keeps the release; the first move without
    // the button ends the press.
    if (state_->page.pointerPressed && !(event->buttons() & Qt::LeftButton))
        model_->OnPressLost();
    const QPoint p = event->position().toPoint();
    model_->OnPointerMove(p.x(), p.y());
}

void CQOR_ZIrudaDlg::mousePressEvent(QMouseEvent* event) {
    if (!model_ || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const Page before = state_->page.CurrentPage();
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    const QPoint p = event->position().toPoint();
    // A modal dialog (the left-button warning) takes the pointer away from
    // the window; once it has gone, a press with no move before it must
    // still act on the entry under the pointer.
    model_->OnPointerMove(p.x(), p.y());
    model_->OnPointerPress(p.x(), p.y());
    AfterPageChange(before);
}

void CQOR_ZIrudaDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (!model_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    ownDrag_ = false;
    const Page before = state_->page.CurrentPage();
    const QPoint p = event->position().toPoint();
    model_->OnPointerRelease(p.x(), p.y());
    AfterPageChange(before);
}

void CQOR_ZIrudaDlg::leaveEvent(QEvent*) {
    // Nothing stays highlighted once the pointer is off the window.
    if (model_ && !ownDrag_)
        model_->OnPointerLeave();
}

void CQOR_ZIrudaDlg::AfterPageChange(Page before) {
    // A preview that is no longer shown ends now rather than after its phase.
    if (before == Page::Color && state_->page.CurrentPage() != Page::Color)
        if (LedPreviewThread* preview = LedPreview())
            preview->Wake();
}

void CQOR_ZIrudaDlg::StartWindowDrag() {
    QWindow* window = windowHandle();
    if (window && window->startSystemMove())
        return;
    ownDrag_ = true;
}

// --- Window commands --------------------------------------------------------------

void CQOR_ZIrudaDlg::Minimise() { showMinimized(); }

void CQOR_ZIrudaDlg::HideToTray() {
    if (onClose_)
        onClose_();
    else
        hide();
}

void CQOR_ZIrudaDlg::closeEvent(QCloseEvent* event) {
    // The program ends only through ExitDriver; closing hides to the tray.
    event->ignore();
    HideToTray();
}

void CQOR_ZIrudaDlg::OpenAddress(const std::string& url) {
    // The model hands over http(s) addresses only; the result is ignored.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void CQOR_ZIrudaDlg::StartLedPreview() {
    if (LedPreviewThread* preview = LedPreview())
        preview->Start();
}

// --- The function lists -------------------------------------------------------------

void CQOR_ZIrudaDlg::OpenFunctionList(int slot) {
    if (lists_)
        lists_->Open(slot);
}

void CQOR_ZIrudaDlg::CloseFunctionList() {
    if (lists_)
        lists_->Close();
}

// --- Profile files, reset and language --------------------------------------------

void CQOR_ZIrudaDlg::ImportProfile() {
    if (state_ && prompts_ && ::ImportProfile(*state_, *prompts_))
        Repaint(RepaintArea::Whole);
}

void CQOR_ZIrudaDlg::ExportProfile() {
    if (state_ && prompts_ && ::ExportProfile(*state_, *prompts_))
        Repaint(RepaintArea::Whole);
}

void CQOR_ZIrudaDlg::ResetToDefaults() {
    if (!state_ || !prompts_)
        return;
    ::ResetToDefaults(*state_, hid_, *pointer_, *prompts_, [this] { RebuildMacroListIfShown(); });
    Repaint(RepaintArea::Whole);
}

void CQOR_ZIrudaDlg::SwitchLanguage(int language) {
    if (!state_ || !prompts_)
        return;
    const LayoutReporter reporter{*prompts_, [this] {
                                      if (exitDriver_)
                                          exitDriver_();
                                  }};
    if (!::SwitchLanguage(*state_, language, reporter))
        return; // a layout file is missing: the program is ending
    RebuildMacroListIfShown();
    if (menus_)
        LoadLanguageMenus(*menus_, state_->programDir, state_->language);
    setWindowTitle(QStringLiteral("Vornel"));
    FollowLanguageInMacroControls();
    // Captions, function names and the font come with the next paint.
    Repaint(RepaintArea::Whole);
}

void CQOR_ZIrudaDlg::RebuildMacroListIfShown() {
    if (state_->page.CurrentPage() != Page::Advanced)
        return;
    RebuildMacroList(); // provided by the macro page
    Repaint(RepaintArea::Whole);
}

// --- The advanced page's controls ----------------------------------------------------

void CQOR_ZIrudaDlg::CreateMacroControls() {
    DestroyMacroControls();
    const char* names[] = {"repeatField", "nameField", "macroList", "eventList"};
    for (std::size_t i = 0; i < macroControls_.size(); ++i) {
        QWidget* control = i < 2 ? static_cast<QWidget*>(new QLineEdit(this))
                                 : static_cast<QWidget*>(new QListWidget(this));
        control->setObjectName(QString::fromLatin1(names[i]));
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setFrame(false);
        if (auto* list = qobject_cast<QListWidget*>(control))
            list->setFrameShape(QFrame::NoFrame);
        macroControls_[i] = control;
    }
    FollowLanguageInMacroControls();
    for (QPointer<QWidget>& control : macroControls_)
        control->show();
}

void CQOR_ZIrudaDlg::FollowLanguageInMacroControls() {
    const SkinState& skin = state_->skin;
    const QFont& font = fonts_->ForLanguage(state_->language);
    const ControlRect* rects[] = {&skin.repeatFieldRect, &skin.nameFieldRect, &skin.macroListRect,
                                  &skin.eventListRect};
    for (std::size_t i = 0; i < macroControls_.size(); ++i) {
        if (QWidget* control = macroControls_[i]) {
            ColourChildControl(*control, font);
            control->setGeometry(ToQRect(*rects[i]));
        }
    }
}

void CQOR_ZIrudaDlg::DestroyMacroControls() {
    for (QPointer<QWidget>& control : macroControls_) {
        delete control.data();
        control = nullptr;
    }
}
