/*
 * Builds a fixed-size About dialog with the icon beside two lines of text and an OK button that
 * closes it.
 */
#include "ui/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#ifndef VORNEL_VERSION
// Must be a string literal, as NameAndVersion joins it to its text at compile time; without a
// build setting the text ends in "version 0".
#define VORNEL_VERSION "0"
#endif

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Vornel"));
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(64, 64));
    picture->setObjectName(QStringLiteral("icon"));
    auto* name = new QLabel(NameAndVersion(), this);
    name->setObjectName(QStringLiteral("name"));
    auto* description = new QLabel(Description(), this);
    description->setObjectName(QStringLiteral("description"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(description);
    texts->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addLayout(texts);
    // Only this layout is given the dialog; addLayout takes ownership of the nested ones.
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(buttons);
    // Comes last because the size hint depends on the finished layout.
    setFixedSize(sizeHint());
}

QString CAboutDlg::NameAndVersion() {
    return QStringLiteral("Vornel, version " VORNEL_VERSION);
}

QString CAboutDlg::Description() {
    return QStringLiteral("The companion program of the Vornel USB gaming mouse, for Linux.");
}
