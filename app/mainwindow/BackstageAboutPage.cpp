/*
 * Builds the About page once in the constructor and fills it with data in SetLinks, which has to
 * run before the labels show text or the links lead anywhere. Each link label carries its own
 * target as a property, so one handler serves all four. A mouse click and the keyboard both end in
 * linkActivated, which passes the target to the openLink callback, or calls feedback for the one
 * link that has no target.
 */
#include "BackstageAboutPage.h"
#include "controls/KeyboardLink.h"

#include "model/Catalogue.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationConstVariables.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString kProductsPage = QStringLiteral("https://www.korvane.example/products");
const QString kDownloadsPage = QStringLiteral("https://www.korvane.example/downloads");
const QString kNoticeText = QStringLiteral("Copyright \u00A9 Korvane. All rights reserved.");
// setLinkTarget writes the target under this property name and LinkTarget reads it back, so both
// have to use the same constant.
const char* const kTargetProperty = "URL";
} // namespace

QString WebLinkTarget(const QString& Address)
{
    const QString a = Address.trimmed();
    if (a.isEmpty() || a.contains(QStringLiteral("://")) || a.startsWith(QStringLiteral("mailto:")))
        return a;
    return QStringLiteral("https://") + a;
}

TBackstageAboutPage::TBackstageAboutPage(QAction* History, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("AboutPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);

    lblProgramName = new QLabel(this);
    lblProgramName->setObjectName(QStringLiteral("lblProgramName"));
    outer->addWidget(lblProgramName);

    auto* form = new QFormLayout;
    lblVersion01 = new QLabel(this);
    lblVersion01->setObjectName(QStringLiteral("lblVersion01"));
    form->addRow(QStringLiteral("Version:"), lblVersion01);
    RevisionBox = new QComboBox(this);
    RevisionBox->setObjectName(QStringLiteral("RevisionBox"));
    RevisionBox->setMinimumWidth(320);
    RevisionBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    RevisionBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(QStringLiteral("Drive databases:"), RevisionBox);
    outer->addLayout(form);

    // Without a history action the page simply has no history button.
    if (History) {
        auto* history = new QToolButton(this);
        history->setObjectName(QStringLiteral("btnProgramHistoryLink"));
        history->setDefaultAction(History);
        history->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        history->setIconSize(QSize(16, 16));
        history->setAutoRaise(true);
        outer->addWidget(history, 0, Qt::AlignLeft);
    }

    outer->addSpacing(12);
    VPLink03 = makeLink(QStringLiteral("VPLink03"), QStringLiteral("Visit us on the web"));
    VPLink04 = makeLink(QStringLiteral("VPLink04"), QStringLiteral("Korvane Products"));
    VPLink05 = makeLink(QStringLiteral("VPLink05"), QStringLiteral("Korvane Software Downloads"));
    VPLink06 = makeLink(QStringLiteral("VPLink06"), QStringLiteral("Submit Comments, Suggestions or Bugs"));
    for (QLabel* l : {VPLink03, VPLink04, VPLink05, VPLink06})
        outer->addWidget(l);

    outer->addSpacing(12);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    outer->addWidget(lblNotice);
    outer->addStretch(1);
}

QLabel* TBackstageAboutPage::makeLink(const QString& Name, const QString& Caption)
{
    // The href is only a placeholder that makes the text clickable; the real target lies in the
    // label's property. The caption is escaped because the label reads it as rich text.
    auto* l = new QLabel(QStringLiteral("<a href=\"link\">%1</a>").arg(Caption.toHtmlEscaped()), this);
    l->setObjectName(Name);
    l->setTextFormat(Qt::RichText);
    // With this off, QLabel emits its linkActivated signal instead of opening the href itself.
    l->setOpenExternalLinks(false);
    l->setCursor(Qt::PointingHandCursor);
    connect(l, &QLabel::linkActivated, this, [this, l] { linkActivated(l); });
    controls::MakeKeyboardLink(l, [this, l] { linkActivated(l); });
    return l;
}

void TBackstageAboutPage::setLinkTarget(QLabel* Link, const QString& Target)
{
    Link->setProperty(kTargetProperty, Target);
    Link->setToolTip(Target);
}

QString TBackstageAboutPage::LinkTarget(const QLabel* Link)
{
    return Link ? Link->property(kTargetProperty).toString() : QString();
}

void TBackstageAboutPage::linkActivated(QLabel* Link)
{
    const QString target = LinkTarget(Link);
    // A target comes first: feedback runs only while VPLink06 has an empty one. Unset callbacks
    // are skipped, since calling an empty std::function throws.
    if (!target.isEmpty()) {
        if (openLink)
            openLink(target);
    } else if (Link == VPLink06 && feedback) {
        feedback();
    }
}

void TBackstageAboutPage::SetLinks()
{
    setLinkTarget(VPLink03, WebLinkTarget(strWebAddress));
    setLinkTarget(VPLink04, kProductsPage);
    setLinkTarget(VPLink05, kDownloadsPage);
    setLinkTarget(VPLink06, QString());
    lblProgramName->setText(strPROGRAM_NAME_MAINFORM_TITLE);
    lblVersion01->setText(kProgramVersionText);
    lblNotice->setText(kNoticeText);
    RevisionBox->clear();
    // Slots are counted from 1, and the second bound keeps the index within kMaxDatabases whatever
    // the count says. Empty slots and invalid databases are left out of the list.
    for (int32_t i = 1; i <= Database_Series_Count && i <= kMaxDatabases; ++i) {
        const Database_Record* r = Database_Series[i];
        if (r && r->DBValid)
            RevisionBox->addItem(r->strDisplayName + QStringLiteral(": V") + r->strRevNumber);
    }
    // Index -1 means no selection, for a list that stayed empty.
    RevisionBox->setCurrentIndex(RevisionBox->count() > 0 ? 0 : -1);
}
