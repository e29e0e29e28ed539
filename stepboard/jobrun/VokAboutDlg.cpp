/*
 * Lays out the version text above an OK button, which accepts the dialog and so ends the caller's
 * exec().
 */
#include "jobrun/VokAboutDlg.h"

#include "engine/VokApp.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VokAboutDlg::VokAboutDlg(const VokApp& application)
{
    setObjectName("VokAboutDlgUi");
    setWindowTitle(application.Title);
    setModal(true);
    resize(536, 272);

    auto* version = new QLabel(application.VersionText());
    version->setObjectName("ApplicationTx");
    version->setFont(QFont("MS Shell Dlg 2", 10, QFont::Bold));

    auto* ok = new QPushButton("OK");
    ok->setObjectName("Ok");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Being the dialog's own layout, it makes the dialog the parent of the label and button added
    // below.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    layout->addStretch();
    layout->addWidget(ok, 0, Qt::AlignRight);
}
