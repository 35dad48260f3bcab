#include "HelpWindow.h"

#include "HelpTopics.h"
#include "widgets/SystemTitle.h"
#include "widgets/WindowFit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка — ") + SystemTitle::application);
    // Its design size where the screen has room; on a smaller screen (or a larger scale) it leaves
    // room for the window system's frame and caption.
    resize(QSize(900, 700).boundedTo(WindowFit::availableArea(this).size() - QSize(20, 60)));

    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setAccessibleName(QStringLiteral("Текст справки"));
    browser->setSearchPaths(HelpTopics::searchPaths());
    browser->setOpenExternalLinks(false);

    backButton = new QPushButton(QStringLiteral("Назад"), this);
    backButton->setObjectName(QStringLiteral("HelpBack"));
    contentsButton = new QPushButton(QStringLiteral("Содержание"), this);
    contentsButton->setObjectName(QStringLiteral("HelpContents"));
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("HelpClose"));
    for (QPushButton* button : {backButton, contentsButton, closeButton}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
    }
    backButton->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, backButton, &QPushButton::setEnabled);
    connect(backButton, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(contentsButton, &QPushButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backButton);
    buttons->addWidget(contentsButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser, 1);
}

void HelpWindow::showPage(const QString& page) {
    browser->setSource(QUrl(page));
    const QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        hide(); // the modality takes effect at the next showing
        setWindowModality(modality);
    }
    show();
    raise();
    activateWindow();
}
