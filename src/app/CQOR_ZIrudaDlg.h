#pragma once
#include <QWidget>
#include <functional>

// The main window: frameless, shaped by the skin, captioned "Vornel" (the
// caption is never drawn but names the window to the desktop and the tray).
class CQOR_ZIrudaDlg : public QWidget {
    Q_OBJECT
public:
    explicit CQOR_ZIrudaDlg(QWidget* parent = nullptr);

    // Closing the window only hides it; the owner decides what that means.
    void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    // Shows the window at its normal size and brings it to the front.
    void ShowRestored();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onClose_;
};
