#include "TForm5.h"

#include "data/OrganisationContacts.h"
#include "widgets/ActionGuard.h"
#include "widgets/Emblem.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int clientWidth = 631;
constexpr int designHeight = 366;
constexpr int margin = 8;
constexpr int lineWidth = clientWidth - 2 * margin;
constexpr int mailCaptionWidth = 62; // "E-mail: " from the left edge to the address, as designed
constexpr int mailWidth = 178;       // the address up to "Тел.:", as designed
constexpr int phoneWidth = lineWidth - mailCaptionWidth - mailWidth;

QLabel* line(const char* name, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A wrapping line gets the height its text needs at its width, so the window can grow to hold it
// (layouts do not pass a wrapped height up to a window of fixed size).
void fitHeight(QLabel* label, int width) {
    label->setFixedWidth(width);
    label->setFixedHeight(label->text().isEmpty() ? 0 : label->heightForWidth(width));
}

// An address has no blanks to wrap at: it may break after its dots, "@", "-" and "_", and inside
// long runs, by invisible breaks in the shown text (the link itself stays as it is).
QString breakableAddress(const QString& email) {
    QString shown;
    int run = 0;
    for (const QChar c : email) {
        shown += c;
        ++run;
        if (c == u'.' || c == u'@' || c == u'-' || c == u'_' || run >= 16) {
            shown += QChar(0x200B);
            run = 0;
        }
    }
    return shown;
}

} // namespace

TForm5::TForm5(Engine& engine, const QString& database, QWidget* parent)
    : FramedDialog(QStringLiteral(" О программе "), true, parent), engine_(engine) {
    setObjectName(QStringLiteral("Form5"));
    setModal(true);
    setPlacement(Placement::ParentCentre);
    QWidget* c = clientArea();
    c->setFixedWidth(clientWidth);
    c->setMinimumHeight(designHeight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    page_ = new QVBoxLayout(c);
    page_->setContentsMargins(margin, margin, margin, 10);
    page_->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    Image1 = new QLabel(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(195, 161);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(emblemPixmap(Image1->size()));
    Image1->setAccessibleName(QStringLiteral("Эмблема"));
    sLabelFX1 = new QLabel(SystemTitle::inFourLines(), c);
    sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));
    sLabelFX1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sLabelFX1->setFont(Theme::font(21));
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(sLabelFX1, 1, Qt::AlignTop);
    page_->addLayout(top);
    page_->addSpacing(14);

    const auto lines = [&](const char* heading, const char* title, const char* mailCaption, const char* mail,
                           const char* phone) {
        ContactLines l{line(heading, Theme::font(16, true), c), line(title, Theme::font(15), c),
                       line(mailCaption, Theme::font(16), c),   line(mail, Theme::font(16), c),
                       line(phone, Theme::font(16), c),         new QGridLayout};
        l.mailCaption->setText(QStringLiteral("E-mail: "));
        l.mailCaption->setFixedWidth(mailCaptionWidth);
        // The address as a link: clicking it, or Enter while it has focus, opens a new message.
        l.mail->setTextFormat(Qt::RichText);
        l.mail->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l.mail->setOpenExternalLinks(false);
        connect(l.mail, &QLabel::linkActivated, this,
                [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
        l.grid->setSpacing(0);
        l.grid->setVerticalSpacing(4);
        page_->addWidget(l.heading);
        page_->addSpacing(4);
        page_->addWidget(l.title);
        page_->addSpacing(6);
        page_->addLayout(l.grid);
        page_->addSpacing(14);
        return l;
    };
    developer_ = lines("sLabel1", "sLabel7", "sLabel3", "sWebLabel1", "sLabel4");
    consultant_ = lines("sLabel2", "sLabel8", "sLabel5", "sWebLabel2", "sLabel6");
    sLabel1 = developer_.heading;
    sLabel7 = developer_.title;
    sLabel3 = developer_.mailCaption;
    sWebLabel1 = developer_.mail;
    sLabel4 = developer_.phone;
    sLabel2 = consultant_.heading;
    sLabel8 = consultant_.title;
    sLabel5 = consultant_.mailCaption;
    sWebLabel2 = consultant_.mail;
    sLabel6 = consultant_.phone;

    noContacts = line("NoContacts", Theme::font(15), c);
    page_->addWidget(noContacts);
    page_->addStretch(1);
    versionLine = line("VersionLine", Theme::font(13), c);
    versionLine->setText(QStringLiteral("Версия %1. База данных: %2").arg(QStringLiteral(OCENKI_VERSION), database));
    versionLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page_->addSpacing(6);
    page_->addWidget(versionLine);
}

TForm5::~TForm5() = default;

void TForm5::setVisible(bool visible) {
    // The administrator may have set the contacts since the program started: they are read anew,
    // and the window takes its size for them, before it is shown.
    if (visible && !isVisible())
        guarded(this, [this] {
            showContacts(OrganisationContacts::read(engine_), OrganisationContacts::canBeStored(engine_));
        });
    FramedDialog::setVisible(visible);
}

void TForm5::fill(ContactLines& lines, const QString& role, const Contact& contact) {
    lines.heading->setText(role + (contact.name.isEmpty() ? QStringLiteral("не указан") : contact.name));
    lines.title->setText(contact.title);
    lines.title->setVisible(!contact.title.isEmpty());
    lines.mail->setText(contact.email.isEmpty()
                            ? QString()
                            : QStringLiteral("<a href=\"mailto:%1\">%2</a>")
                                  .arg(QString::fromUtf8(QUrl::toPercentEncoding(contact.email, "@.+-_")),
                                       breakableAddress(contact.email).toHtmlEscaped()));
    lines.mail->setAccessibleName(QStringLiteral("Написать письмо: ") + contact.email);
    lines.mail->setFocusPolicy(contact.email.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    lines.mailCaption->setVisible(!contact.email.isEmpty());
    lines.phone->setText(contact.phone.isEmpty() ? QString() : QStringLiteral("Тел.: ") + contact.phone);

    // Side by side as designed when the address fits its place; otherwise the address takes the
    // whole line and the telephone the next.
    const bool sideBySide =
        lines.mail->fontMetrics().horizontalAdvance(contact.email) <= mailWidth || contact.email.isEmpty();
    for (QLabel* label : {lines.mailCaption, lines.mail, lines.phone})
        lines.grid->removeWidget(label);
    lines.grid->addWidget(lines.mailCaption, 0, 0, Qt::AlignTop);
    if (sideBySide) {
        lines.grid->addWidget(lines.mail, 0, 1, Qt::AlignTop);
        lines.grid->addWidget(lines.phone, 0, 2, Qt::AlignTop);
        fitHeight(lines.mail, mailWidth);
        fitHeight(lines.phone, phoneWidth);
    } else {
        lines.grid->addWidget(lines.mail, 0, 1, 1, 2, Qt::AlignTop);
        lines.grid->addWidget(lines.phone, 1, 0, 1, 3, Qt::AlignTop);
        fitHeight(lines.mail, lineWidth - mailCaptionWidth);
        fitHeight(lines.phone, lineWidth);
    }
    fitHeight(lines.heading, lineWidth);
    fitHeight(lines.title, lineWidth);
}

void TForm5::showContacts(const OrganisationContacts& contacts, bool canBeStored) {
    fill(developer_, QStringLiteral("Разработчик программного продукта: "), contacts.developer);
    fill(consultant_, QStringLiteral("Консультант по эксплуатации системы: "), contacts.consultant);

    if (!canBeStored)
        noContacts->setText(QStringLiteral(
            "Контакты не заданы: файл базы данных создан прежней версией программы. Администратор может обновить его "
            "командой «ocenki-db upgrade ПАПКА», а затем указать контакты командой «ocenki-db set-contacts»."));
    else if (contacts.isEmpty())
        noContacts->setText(QStringLiteral("Контакты разработчика и консультанта для этой базы данных не заданы. "
                                           "Администратор указывает их командой «ocenki-db set-contacts ПАПКА "
                                           "--developer-name … --consultant-name …» (ocenki-db set-contacts --help)."));
    else
        noContacts->clear();
    noContacts->setVisible(!noContacts->text().isEmpty());
    fitHeight(noContacts, lineWidth);
    fitHeight(versionLine, lineWidth);

    // The window is as tall as its lines need (never shorter than its design), from now on: the
    // layouts are told at once, before the window is placed and shown.
    page_->invalidate();
    layout()->invalidate();
    layout()->activate();
}
