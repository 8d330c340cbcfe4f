#pragma once
#include <QDialog>
#include <QIcon>

class QLabel;

// The About box: the program's icon, its name and version, and what it is.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(const QIcon& icon, QWidget* parent = nullptr);

    static QString NameAndVersion();
    static QString Description();
};
