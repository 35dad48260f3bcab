#include "TForm5.h"

#include "SupportContacts.h"
#include "widgets/Emblem.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, const QFont& font) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// A mail address as a link: clicking it, or Enter while it has focus, opens a new message.
QLabel* mailLink(QWidget* parent, const char* name, const QString& email, int x, int y) {
    QLabel* l = label(parent, name, QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(email), x, y, Theme::font(16));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setOpenExternalLinks(false);
    l->setFocusPolicy(Qt::StrongFocus);
    l->setAccessibleName(QStringLiteral("Написать письмо: ") + email);
    QObject::connect(l, &QLabel::linkActivated, l, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    return l;
}

} // namespace

TForm5::TForm5(QWidget* parent) : FramedDialog(QStringLiteral(" О программе "), true, parent) {
    setObjectName(QStringLiteral("Form5"));
    setModal(true);
    setFixedClientSize(631, 366);
    setPlacement(Placement::ParentCentre);
    QWidget* c = clientArea();
    const QFont normal = Theme::font(16);
    const QFont bold = Theme::font(16, true);
    const QFont small = Theme::font(15);

    Image1 = new QLabel(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 195, 161);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(emblemPixmap(Image1->size()));

    sLabelFX1 = new QLabel(SystemTitle::inFourLines(), c);
    sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));
    sLabelFX1->setGeometry(215, 8, 412, 114);
    sLabelFX1->setAlignment(Qt::AlignCenter);
    sLabelFX1->setFont(Theme::font(21));

    using namespace SupportContacts;
    label(c, "sLabel1", QStringLiteral("Разработчик программного продукта: ") + developer.fullName, 8, 183, bold);
    label(c, "sLabel7", developer.jobTitle, 8, 208, small);
    label(c, "sLabel3", QStringLiteral("E-mail: "), 8, 234, normal);
    sWebLabel1 = mailLink(c, "sWebLabel1", developer.email, 70, 234);
    label(c, "sLabel4", QStringLiteral("Тел.: ") + developer.phone, 248, 234, normal);
    label(c, "sLabel2", QStringLiteral("Консультант по эксплуатации системы: ") + consultant.fullName, 8, 267, bold);
    label(c, "sLabel8", consultant.jobTitle, 8, 292, small);
    label(c, "sLabel5", QStringLiteral("E-mail: "), 8, 316, normal);
    sWebLabel2 = mailLink(c, "sWebLabel2", consultant.email, 70, 316);
    label(c, "sLabel6", QStringLiteral("Тел.: ") + consultant.phone, 248, 316, normal);
}
