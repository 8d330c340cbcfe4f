#pragma once
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "ui/FunctionLists.h"
#include "ui/MainWindowPainter.h"
#include "ui/model/PointerModel.h"

class HidServices;
class LedPreviewThread;
class PointerSettings;
struct ProgramState;
struct SkinFonts;

// The main window: frameless, shaped by the skin, captioned "Vornel" (the
// caption is never drawn but names the window to the desktop and the tray).
// It forwards the pointer to the pointer model and paints what the state
// says; all decisions live in the model.
class CQOR_ZIrudaDlg : public QWidget, private PointerActions {
    Q_OBJECT
public:
    explicit CQOR_ZIrudaDlg(QWidget* parent = nullptr);
    ~CQOR_ZIrudaDlg() override;

    // Hands the window the state it shows and the services its commands
    // use. `hid` may be null (no mouse link). The fonts are read at each
    // paint, so they may be created later. Call once, before showing.
    void Bind(ProgramState& state, HidServices* hid, PointerSettings& pointer,
              const SkinFonts& fonts);

    // The LED preview animation the colour page starts. Without one the
    // window runs its own.
    void UseLedPreview(LedPreviewThread* preview) { sharedPreview_ = preview; }

    // Closing the window only hides it; the owner decides what that means.
    void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    // Shows the window at its normal size and brings it to the front.
    void ShowRestored();

    // Asks for a repaint of the whole window; safe from any thread (the
    // LED preview and playback call it).
    void RequestRepaint();

    // The four controls of the advanced page (repeat field, name field,
    // macro list, event list) while it is shown; null otherwise.
    QWidget* MacroControl(int index) const;
    // The page as last composed, for screenshots and tests.
    QImage ComposedPage();
    // The function list and its sub-list, once the window is bound.
    FunctionLists* Lists() const { return lists_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // PointerActions
    void Repaint(RepaintArea area) override;
    void PaintNow() override;
    void StartWindowDrag() override;
    void Minimise() override;
    void HideToTray() override;
    void OpenAddress(const std::string& url) override;
    void StartLedPreview() override;
    void CreateMacroControls() override;
    void DestroyMacroControls() override;
    void OpenFunctionList(int slot) override;
    void CloseFunctionList() override;

    void AfterPageChange(Page before);

    ProgramState* state_ = nullptr;
    const SkinFonts* fonts_ = nullptr;
    std::unique_ptr<PointerModel> model_;
    std::unique_ptr<FunctionLists> lists_;
    LedPreviewThread* LedPreview();
    LedPreviewThread* sharedPreview_ = nullptr;
    std::unique_ptr<LedPreviewThread> ownPreview_;
    MainWindowPainter painter_;
    QRegion pendingPaint_;
    std::array<QPointer<QWidget>, 4> macroControls_;
    std::function<void()> onClose_;

    // A drag the desktop could not take over (no window manager support):
    // the window follows the pointer itself until the button is released.
    bool ownDrag_ = false;
    QPoint dragOffset_;
};
