#include "app/CQOR_ZIrudaDlg.h"

#include <malloc.h>

#include <chrono>
#include <filesystem>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include "device/LedPreview.h"
#include "macro/MacroLibrary.h"
#include "platform/DisplaySession.h"
#include "platform/KeyboardCapture.h"
#include "platform/PointerSettings.h"
#include "platform/Prompts.h"
#include "program/LanguageSwitch.h"
#include "program/MacroFiles.h"
#include "program/ProfileFiles.h"
#include "program/ProgramState.h"
#include "program/ResetToDefaults.h"
#include "settings/VendorSite.h"
#include "state/ApplicationName.h"
#include "state/Messages.h"
#include "ui/CQorMenu.h"
#include "ui/ControlColors.h"
#include "ui/Fonts.h"
#include "ui/KeyboardFocus.h"
#include "ui/LanguageMenus.h"
#include "ui/MacroControls.h"
#include "ui/PopupWindow.h"
#include "ui/ScreenScale.h"
#include "ui/SkinImages.h"
#include "ui/WarningDlg.h"
#include "ui/model/AccessibleControls.h"
#include "ui/model/FocusModel.h"
#include "ui/model/MacroPage.h"
#include "ui/model/MenuCommands.h"

namespace {

// How long without a paint counts as idle.
constexpr std::chrono::milliseconds kIdleAfter{2000};

// Hands the heap's free pages back to the system: the C library keeps what
// was freed for later allocations, so released images would otherwise still
// count against the program.
void ReturnFreedMemory() {
    ::malloc_trim(0);
}

} // namespace

CQOR_ZIrudaDlg::CQOR_ZIrudaDlg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowSystemMenuHint) {
    setWindowTitle(QStringLiteral("Vornel"));
    // Every paint covers the whole window from the composed page: no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    PrepareShapedWindow(*this);
    setMouseTracking(true);
    InstallAccessibility();
    // The program spends its life idle, usually hidden: the decoded skin
    // images and the composed page (about 2 MB each) are only kept while
    // paints follow each other, as they do on hover and on the colour page.
    idleRelease_.setSingleShot(true);
    idleRelease_.setInterval(kIdleAfter);
    connect(&idleRelease_, &QTimer::timeout, this, &CQOR_ZIrudaDlg::ReleaseIdleMemory);
}

void CQOR_ZIrudaDlg::ReleaseIdleMemory() {
    painter_.Release();
    // Qt keeps every font engine it made, with its font file mapped (the
    // Chinese fallback font alone holds 2.4 MB): dropped here, they are
    // made again by the next paint that draws text.
    QFont::cleanup();
    ReturnFreedMemory();
}

CQOR_ZIrudaDlg::~CQOR_ZIrudaDlg() {
    // The preview thread posts repaints to this window: end it first.
    if (preview_)
        preview_->Stop();
    StopRecording();
    FinishDelayEdit();
    // The controls tell the page about edits while they go: detach first.
    if (macroPage_)
        macroPage_->Detach();
    DestroyMacroControls();
}

namespace {

// The focused item's index among the drawn controls that screen readers
// see (MainWindowControls); -1 when it is none of them.
int DrawnControlIndex(const ProgramState& state, std::optional<FocusItem> item) {
    if (!item)
        return -1;
    ControlTable table = ControlTable::Main;
    switch (item->area) {
    case FocusArea::Main:
        table = ControlTable::Main;
        break;
    case FocusArea::Advanced:
        table = ControlTable::Advanced;
        break;
    case FocusArea::Color:
        table = ControlTable::Color;
        break;
    default:
        return -1;
    }
    const std::vector<AccessibleControl> controls = MainWindowControls(state);
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].key == ControlKey{table, item->index})
            return static_cast<int>(i);
    return -1;
}

} // namespace

void CQOR_ZIrudaDlg::Bind(ProgramState& state, HidServices& hid, PointerSettings& pointer,
                          const SkinFonts& fonts) {
    state_ = &state;
    hid_ = &hid;
    pointer_ = &pointer;
    fonts_ = &fonts;
    state.page.vendorSiteAddress = ReadVendorSiteAddress(state.configPath);
    state.page.desktopKeepsPointerSpeed = pointer.DesktopKeepsPointerSpeed();
    state.page.desktopKeepsWheelLines = pointer.DesktopKeepsWheelLines();
    model_ =
        std::make_unique<PointerModel>(state, hid, pointer, static_cast<PointerActions&>(*this));
    lists_ = std::make_unique<FunctionLists>(*this, state, fonts);
    KeyboardFocus::Hooks keys;
    keys.click = [this](QPoint p) { ClickAt(p); };
    keys.control = [this](int32_t index) { return MacroControl(index); };
    keys.eventMenu = [this] { OpenEventMenuAtSelection(); };
    keyboard_focus_ = std::make_unique<KeyboardFocus>(*this, state, *lists_, std::move(keys));
    // Screen readers hear where the keyboard's focus went among the drawn
    // controls; the macro page's own widgets and the lists' rows tell of
    // their focus themselves.
    keyboard_focus_->Model().SetListener(
        [this](std::optional<FocusItem> item) { AnnounceFocus(DrawnControlIndex(*state_, item)); });
    MacroPageHooks hooks;
    hooks.repaint = [this] { Repaint(RepaintArea::Whole); };
    hooks.showMessage = [this](const std::string& text) { ShowMessage(text); };
    hooks.startKeyCapture = [this] { return StartKeyCapture(); };
    hooks.stopKeyCapture = [this] { StopKeyCapture(); };
    macroPage_ = std::make_unique<MacroPage>(state, std::move(hooks));
    CommandGateHooks gateHooks;
    gateHooks.finishDelayEdit = [this] { FinishDelayEdit(); };
    gateHooks.stopRecording = [this] { StopRecording(); };
    gateHooks.ask = [this](const Question& question) {
        return prompts_ ? prompts_->Ask(ApplicationName(), question.text, question.answers)
                        : kCancelCommand;
    };
    gateHooks.showMessage = [this](const std::string& text) { ShowMessage(text); };
    gateHooks.programEnding = [this] { return ending_; };
    gate_ = std::make_unique<CommandGate>(state, std::move(gateHooks));
    // The pre-filter sees every event of this window and its controls.
    qApp->installEventFilter(this);
}

void CQOR_ZIrudaDlg::BindMacroPage(Prompts& prompts, KeyboardCapture& keyboard,
                                   CQorMenu* contextMenu) {
    prompts_ = &prompts;
    keyboard_ = &keyboard;
    contextMenu_ = contextMenu;
    if (contextMenu_)
        contextMenu_->SetCommandHandler([self = QPointer(this)](int32_t commandId) {
            if (self)
                self->RunEventMenuCommand(commandId);
        });
}

void CQOR_ZIrudaDlg::UseProgramServices(Prompts& prompts, LanguageMenus* menus,
                                        std::function<void()> exitDriver) {
    prompts_ = &prompts;
    menus_ = menus;
    exitDriver_ = std::move(exitDriver);
}

LedPreviewThread* CQOR_ZIrudaDlg::LedPreview() {
    if (!preview_ && state_) {
        ProgramState& state = *state_;
        preview_ = std::make_unique<LedPreviewThread>(
            LedPreviewPartsOf(state), [&state] { return state.page.CurrentPage() == Page::Color; },
            [this] { RequestRepaint(); });
    }
    return preview_.get();
}

void CQOR_ZIrudaDlg::ShowRestored() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

PointerModel::ProfileChoice CQOR_ZIrudaDlg::SelectAndApplyProfile(int number) {
    if (!model_)
        return PointerModel::ProfileChoice::Refused;
    return model_->SelectAndApplyProfile(number);
}

bool CQOR_ZIrudaDlg::ConfirmApplyWithoutLeftButton() {
    return ConfirmProfileWithoutLeftButton(MainEntry::Apply);
}

void CQOR_ZIrudaDlg::RequestRepaint() {
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

QWidget* CQOR_ZIrudaDlg::MacroControl(int index) const {
    return index >= 0 && index < static_cast<int>(macroControls_.size())
               ? macroControls_[index].data()
               : nullptr;
}

CEditableListBox* CQOR_ZIrudaDlg::EventList() const {
    return dynamic_cast<CEditableListBox*>(MacroControl(3));
}

QImage CQOR_ZIrudaDlg::ComposedPage() {
    if (!state_ || !fonts_)
        return {};
    return painter_.Compose(*state_, *fonts_, devicePixelRatioF()).copy();
}

// --- Painting ------------------------------------------------------------------

void CQOR_ZIrudaDlg::paintEvent(QPaintEvent*) {
    if (!state_ || !fonts_)
        return;
    // Composed off screen, then copied in one step; the platform clips the
    // copy to the part that needs painting.
    outline_.Follow(*this);
    PaintShapedWindow(*this, painter_.Compose(*state_, *fonts_, devicePixelRatioF()));
    if (keyboard_focus_) {
        QPainter mark(this);
        keyboard_focus_->PaintMark(mark);
    }
    idleRelease_.start();
    // Every change of state shows in a paint: screen readers hear of it here.
    announcer_.Refresh(*this, *state_);
}

void CQOR_ZIrudaDlg::AnnounceFocus(int index) {
    if (state_)
        announcer_.AnnounceFocus(*this, *state_, index);
}

void CQOR_ZIrudaDlg::ClickAt(QPoint local) {
    if (!model_)
        return;
    const QPointer<CQOR_ZIrudaDlg> self(this);
    const QPointF global = mapToGlobal(QPointF(local));
    PressAt(local);
    // The press may have run a modal dialog, during which the program may have ended.
    if (!self)
        return;
    // No button is held: a list the press opened takes no drag.
    if (lists_)
        lists_->EndHeldPress();
    ReleaseAt(local, global);
    if (!self || !model_)
        return;
    // The pointer is elsewhere: the hover follows it again.
    if (underMouse()) {
        const QPoint pointer = mapFromGlobal(QCursor::pos());
        model_->OnPointerMove(pointer.x(), pointer.y());
    } else {
        model_->OnPointerLeave();
    }
}

std::vector<QWidget*> CQOR_ZIrudaDlg::ChildControls() const {
    std::vector<QWidget*> shown;
    for (const QPointer<QWidget>& control : macroControls_)
        if (control)
            shown.push_back(control.data());
    return shown;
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
    // A press on a slot that opened a list and is still held: over the
    // list the pointer is the list's, and nothing of the window lights up.
    if ((event->buttons() & Qt::LeftButton) && lists_ &&
        lists_->PassHeldMove(event->globalPosition())) {
        model_->OnPointerLeave();
        return;
    }
    // After a drag the desktop keeps the release; the first move without
    // the button ends the press.
    if (state_->page.pointerPressed && !(event->buttons() & Qt::LeftButton))
        model_->OnPressLost();
    const QPoint p = PointerPixel(*this, *event);
    model_->OnPointerMove(p.x(), p.y());
}

void CQOR_ZIrudaDlg::mousePressEvent(QMouseEvent* event) {
    if (!model_ || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    PressAt(PointerPixel(*this, *event));
}

void CQOR_ZIrudaDlg::PressAt(QPoint p) {
    const Page before = state_->page.CurrentPage();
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
    ReleaseAt(PointerPixel(*this, *event), event->globalPosition());
}

void CQOR_ZIrudaDlg::ReleaseAt(QPoint p, QPointF global) {
    // Released over a list the press opened: the list chooses, and no entry
    // of the window under it acts; the window's press just ends.
    if (lists_ && lists_->PassHeldRelease(global)) {
        model_->OnPressLost();
        return;
    }
    const Page before = state_->page.CurrentPage();
    model_->OnPointerRelease(p.x(), p.y());
    AfterPageChange(before);
}

void CQOR_ZIrudaDlg::leaveEvent(QEvent*) {
    // Nothing stays highlighted once the pointer is off the window.
    if (model_ && !ownDrag_)
        model_->OnPointerLeave();
}

void CQOR_ZIrudaDlg::AfterPageChange(Page before) {
    // The focus mark leaves a page the pointer left.
    if (keyboard_focus_)
        keyboard_focus_->Model().Follow();
    // A preview that is no longer shown ends now rather than after its phase.
    if (before == Page::Color && state_->page.CurrentPage() != Page::Color)
        if (LedPreviewThread* preview = LedPreview())
            preview->Wake();
}

void CQOR_ZIrudaDlg::StartWindowDrag() {
    QWindow* window = windowHandle();
    if (window && window->startSystemMove())
        return;
    // Where no client may move its window the compositor's move is the only one.
    ownDrag_ = !OnWayland();
}

// --- Window commands --------------------------------------------------------------

void CQOR_ZIrudaDlg::Minimise() {
    StopRecording(); // a window out of sight must not hold the keyboard
    showMinimized();
}

void CQOR_ZIrudaDlg::HideToTray() {
    StopRecording();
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

void CQOR_ZIrudaDlg::hideEvent(QHideEvent* event) {
    // However the window leaves the screen, a recording ends first.
    StopRecording();
    QWidget::hideEvent(event);
}

void CQOR_ZIrudaDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        StopRecording();
    QWidget::changeEvent(event);
}

bool CQOR_ZIrudaDlg::event(QEvent* event) {
    // Where only the keys typed into this window are recorded, the record
    // control says so.
    if (event->type() == QEvent::ToolTip && state_ && OnWayland() &&
        state_->page.CurrentPage() == Page::Advanced &&
        state_->page.advancedHover == AdvancedEntry::Record) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(),
                           QString::fromStdString(WaylandRecordingHint(state_->language)), this);
        return true;
    }
    return QWidget::event(event);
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
    ::ResetToDefaults(
        *state_, *hid_, *pointer_, *prompts_, [this] { RebuildMacroListIfShown(); },
        [this] { return ConfirmProfileWithoutLeftButton(MainEntry::Reset); });
    Repaint(RepaintArea::Whole);
}

bool CQOR_ZIrudaDlg::ConfirmProfileWithoutLeftButton(int32_t entry) {
    if (!state_ || !fonts_ || entry < 0 || entry >= kMainLayoutSize)
        return false;
    // The warning opens under the entry that asked, as it opens under a
    // button slot for the function list.
    const LayoutEntry& area = state_->skin.mainLayout[static_cast<std::size_t>(entry)];
    const QPoint under = mapToGlobal(QPoint(area.x, area.y + area.height));
    state_->lists.functionListPos = {under.x(), under.y()};
    // An end that came while the warning was open is final: nothing is sent.
    return ::RunLeftButtonWarning(this, *state_, *fonts_) && !ending_;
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
    // Macros of this language kept at an earlier end are offered now.
    (void)OfferKeptMacros(*state_, *prompts_);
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
    auto* repeatField = new MacroTextField(this);
    auto* nameField = new MacroTextField(this);
    nameField->LimitToUnits(kMacroNameUnits);
    auto* macroList = new MacroListBox(this);
    auto* eventList = new CEditableListBox(this);
    macroList->OnLinePicked([this](int) {
        if (BeforeCommand(UserCommand::PickMacro))
            macroPage_->SelectMacro();
    });
    eventList->OnEditClosed([this] { macroPage_->ApplyEditedDelay(); });
    QWidget* controls[] = {repeatField, nameField, macroList, eventList};
    const char* names[] = {"repeatField", "nameField", "macroList", "eventList"};
    for (std::size_t i = 0; i < macroControls_.size(); ++i) {
        controls[i]->setObjectName(QString::fromLatin1(names[i]));
        macroControls_[i] = controls[i];
    }
    FollowLanguageInMacroControls();
    for (QPointer<QWidget>& control : macroControls_)
        control->show();
    macroPage_->Attach({repeatField, nameField, macroList, eventList});
}

void CQOR_ZIrudaDlg::FollowLanguageInMacroControls() {
    static constexpr ControlText kControlTexts[] = {ControlText::RepeatCountField,
                                                    ControlText::MacroNameField,
                                                    ControlText::MacroList, ControlText::EventList};
    const SkinState& skin = state_->skin;
    const QFont& font = fonts_->ForLanguage(state_->language);
    const ControlRect* rects[] = {&skin.repeatFieldRect, &skin.nameFieldRect, &skin.macroListRect,
                                  &skin.eventListRect};
    for (std::size_t i = 0; i < macroControls_.size(); ++i) {
        if (QWidget* control = macroControls_[i]) {
            ColorChildControl(*control, font);
            control->setAccessibleName(
                QString::fromStdString(ControlName(state_->language, kControlTexts[i])));
            control->setGeometry(ToQRect(*rects[i]));
        }
    }
}

void CQOR_ZIrudaDlg::DestroyMacroControls() {
    // A delay being typed is stored before its list goes.
    FinishDelayEdit();
    if (macroPage_)
        macroPage_->Detach();
    for (QPointer<QWidget>& control : macroControls_) {
        delete control.data();
        control = nullptr;
    }
}

// --- The macro page ------------------------------------------------------------------

void CQOR_ZIrudaDlg::RebuildMacroList() {
    if (macroPage_)
        macroPage_->RebuildMacroList();
}

void CQOR_ZIrudaDlg::StopRecording() {
    if (macroPage_)
        macroPage_->StopRecording();
}

bool CQOR_ZIrudaDlg::BeforeCommand(UserCommand command) {
    const bool go = !gate_ || gate_->Enter(command);
    if (state_)
        Repaint(RepaintArea::Whole); // a recording or the unsaved mark may have changed
    return go;
}

void CQOR_ZIrudaDlg::SettleBeforeEnd() {
    if (gate_ && !ending_)
        gate_->Enter(UserCommand::EndUnattended);
    ending_ = true;
}

void CQOR_ZIrudaDlg::FinishDelayEdit() {
    if (CEditableListBox* list = EventList())
        list->EndEdit(true);
}

void CQOR_ZIrudaDlg::AddMacro() {
    macroPage_->AddMacro();
}
void CQOR_ZIrudaDlg::DeleteMacro() {
    macroPage_->DeleteMacro();
}
void CQOR_ZIrudaDlg::ToggleRecording() {
    macroPage_->ToggleRecording();
}
void CQOR_ZIrudaDlg::ToggleRepeat() {
    macroPage_->ToggleRepeat();
}
void CQOR_ZIrudaDlg::ToggleHoldMode() {
    macroPage_->ToggleHoldMode();
}

void CQOR_ZIrudaDlg::ApplyRepeatCount() {
    if (!macroPage_->ApplyRepeatCount())
        ShowMessage(LibraryNotWrittenMessage(state_->language, state_->macroLibraryPath));
}

void CQOR_ZIrudaDlg::ImportMacros() {
    if (!prompts_)
        return;
    const auto path = prompts_->ChooseFileToOpen({kMacroFileFilter, {}, state_->userDir});
    if (!path)
        return;
    // In memory only, as unsaved changes: the imported macros reach the
    // library file at the next Set. The chosen file does not become the
    // library file.
    LoadMacroLibrary(state_->macros, *path, *prompts_);
    macroPage_->RebuildMacroList();
    Repaint(RepaintArea::Whole);
}

void CQOR_ZIrudaDlg::ExportMacros() {
    if (!prompts_)
        return;
    const auto path =
        prompts_->ChooseFileToSave({kMacroFileFilter, kMacroFileSuffix, state_->userDir});
    if (!path)
        return;
    if (!SaveMacroLibrary(state_->macros, *path)) {
        ShowMessage(LibraryNotWrittenMessage(state_->language, *path));
        return;
    }
    // Exported over the library file itself: what it holds is saved now.
    std::error_code ec;
    if (std::filesystem::equivalent(*path, state_->macroLibraryPath, ec)) {
        state_->macros.MarkLibrarySaved();
        Repaint(RepaintArea::Whole);
    }
}

void CQOR_ZIrudaDlg::ShowMessage(const std::string& text) {
    if (prompts_)
        prompts_->ShowMessage(ApplicationName(), text);
}

bool CQOR_ZIrudaDlg::StartKeyCapture() {
    if (!keyboard_)
        return false;
    capturedKeys_ = {};
    return keyboard_->Start([this](bool press, uint32_t keycode, uint32_t timeMs) {
        const CapturedKeys::Message message = capturedKeys_.Next(press, keycode);
        macroPage_->PreTranslateKey(message.kind, message.virtualKey, timeMs);
    });
}

void CQOR_ZIrudaDlg::StopKeyCapture() {
    if (keyboard_)
        keyboard_->Stop();
}

// --- The pre-filter ----------------------------------------------------------------------

namespace {

// The virtual-key code of the keys the window's own key rules look at.
uint32_t RuleKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Return;
    case Qt::Key_F10:
        return VirtualKey::F10;
    default:
        return 0;
    }
}

} // namespace

bool CQOR_ZIrudaDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!macroPage_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
                        type != QEvent::MouseButtonRelease && type != QEvent::FocusIn))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    if (type == QEvent::FocusIn) {
        // A click into one of the macro page's controls brings the focus there.
        if (keyboard_focus_ && widget != this)
            keyboard_focus_->ControlFocused(widget);
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && state_->page.CurrentPage() == Page::Advanced)
            OpenEventMenu(mouse->globalPosition().toPoint());
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys move the focus and act, except while a recording holds the
    // keyboard: then every key is the recording's.
    if (type == QEvent::KeyPress && keyboard_focus_ && !macroPage_->IsRecording() &&
        keyboard_focus_->KeyPress(widget, *key))
        return true;
    // Recorded keys come from the keyboard capture; the window's own key
    // events only pass the rules that hold at all times.
    return DroppedByKeyRules(type == QEvent::KeyPress ? KeyMessage::KeyDown : KeyMessage::KeyUp,
                             RuleKeyOf(*key));
}

void CQOR_ZIrudaDlg::OpenEventMenu(const QPoint& globalPos) {
    CEditableListBox* list = EventList();
    if (!list)
        return;
    const QRect area(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    EventListHit hit;
    hit.left = area.left();
    hit.top = area.top();
    hit.right = area.left() + area.width();
    hit.bottom = area.top() + area.height();
    hit.firstVisibleLine = list->verticalScrollBar()->value();
    hit.lineHeight = list->LineHeight();
    hit.x = globalPos.x();
    hit.y = globalPos.y();
    if (!BeforeCommand(UserCommand::EventMenu) || !macroPage_->OnRightButtonUp(hit) ||
        !contextMenu_)
        return;
    if (QMenu* menu = contextMenu_->Popup()) {
        AttachPopup(*menu, *this);
        menu->exec(globalPos);
    }
}

void CQOR_ZIrudaDlg::OpenEventMenuAtSelection() {
    CEditableListBox* list = EventList();
    if (!list)
        return;
    // As a right click in the middle of the selected line (or of the list's
    // top line when none is selected) opens it.
    const QListWidgetItem* line = list->currentItem();
    const QRect area = line ? list->visualItemRect(line)
                            : QRect(0, 0, list->viewport()->width(), list->LineHeight());
    OpenEventMenu(list->viewport()->mapToGlobal(area.center()));
}

void CQOR_ZIrudaDlg::RunEventMenuCommand(int32_t commandId) {
    if (macroPage_->RunMenuCommand(MenuCommandFor(commandId)))
        if (CEditableListBox* list = EventList())
            list->BeginEdit();
}
