#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "controls/tcolorpanel.h"
#include "controls/tdistime.h"
#include "controls/tdisverf.h"
#include "controls/tedit5min.h"
#include "controls/teditname.h"
#include "controls/teditzahl.h"
#include "controls/tgcheckbox.h"
#include "controls/tmarker.h"
#include "controls/tmycheckbox.h"
#include "controls/tmyedit.h"

using namespace velmarsk;

namespace {

std::unique_ptr<QWidget> makeControl(const QString& className) {
    if (className == QLatin1String("TEdit5Min")) return std::make_unique<TEdit5Min>();
    if (className == QLatin1String("TEditZahl")) return std::make_unique<TEditZahl>();
    if (className == QLatin1String("TEditName")) return std::make_unique<TEditName>();
    if (className == QLatin1String("TMyEdit")) return std::make_unique<TMyEdit>();
    if (className == QLatin1String("TDisTime")) return std::make_unique<TDisTime>();
    if (className == QLatin1String("TDisVerf")) return std::make_unique<TDisVerf>();
    if (className == QLatin1String("TColorPanel")) return std::make_unique<TColorPanel>();
    if (className == QLatin1String("TMyCheckBox")) return std::make_unique<TMyCheckBox>();
    if (className == QLatin1String("TMarker")) return std::make_unique<TMarker>();
    return std::make_unique<TGCheckBox>();
}

}  // namespace

// Keeps the text a field shows when it reports an Exit.
class TextRecorder : public QObject {
    Q_OBJECT

public:
    QStringList texts;

public slots:
    void record(QWidget* field) { texts << qobject_cast<QLineEdit*>(field)->text(); }
};

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void publishedProperties_data();
    void publishedProperties();
    void statusByName();
    void entryFieldFocusNotifications_data();
    void entryFieldFocusNotifications();
    void entryFieldAllowedColorAppliesAtOnce_data();
    void entryFieldAllowedColorAppliesAtOnce();
    void timeCell_data();
    void timeCell();
    void countCell_data();
    void countCell();
    void markerIsAFilledSquare();
    void colorPanelShowsItsColor();
};

void TestControls::publishedProperties_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("properties");

    const QStringList allowed{QStringLiteral("Allowed"), QStringLiteral("AllowedColor"),
                              QStringLiteral("IniName")};
    QTest::newRow("TEdit5Min") << "TEdit5Min"
                               << allowed + QStringList{QStringLiteral("Minutes"), QStringLiteral("Status"),
                                                        QStringLiteral("DisZero")};
    QTest::newRow("TEditZahl") << "TEditZahl"
                               << allowed + QStringList{QStringLiteral("Min"), QStringLiteral("Max"),
                                                        QStringLiteral("Value"), QStringLiteral("Status")};
    QTest::newRow("TEditName") << "TEditName" << allowed;
    QTest::newRow("TMyEdit") << "TMyEdit" << allowed;
    QTest::newRow("TDisTime") << "TDisTime"
                              << QStringList{QStringLiteral("Minutes"), QStringLiteral("DisZero")};
    QTest::newRow("TDisVerf") << "TDisVerf" << QStringList{QStringLiteral("Value")};
    QTest::newRow("TColorPanel") << "TColorPanel" << QStringList{QStringLiteral("IniName")};
    QTest::newRow("TMyCheckBox") << "TMyCheckBox" << QStringList{QStringLiteral("IniName")};
    QTest::newRow("TMarker") << "TMarker" << QStringList{QStringLiteral("Size"), QStringLiteral("Color")};
    QTest::newRow("TGCheckBox") << "TGCheckBox"
                                << QStringList{QStringLiteral("Values"), QStringLiteral("KindOfValue")};
}

void TestControls::publishedProperties() {
    QFETCH(QString, className);
    QFETCH(QStringList, properties);

    const std::unique_ptr<QWidget> control = makeControl(className);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()),
             QStringLiteral("velmarsk::") + className);
    for (const QString& name : properties) {
        const QByteArray key = name.toLatin1();
        QVERIFY2(control->metaObject()->indexOfProperty(key.constData()) >= 0, key.constData());
        QVERIFY2(control->property(key.constData()).isValid(), key.constData());
    }
}

void TestControls::statusByName() {
    TEdit5Min time;
    TEditZahl count;
    QVERIFY(time.setProperty("Status", static_cast<int>(stNite)));
    QVERIFY(count.setProperty("Status", QVariant::fromValue(stDayNite)));
    QCOMPARE(time.status(), stNite);
    QCOMPARE(count.status(), stDayNite);
    QCOMPARE(time.property("Status").toInt(), static_cast<int>(stNite));
}

// The four entry fields share their Allowed state and focus notifications; each row runs the same
// checks over one of them.
void TestControls::entryFieldFocusNotifications_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("textAtExit");

    // A field that reads its text into a value shows the value as read by the time Exit comes.
    QTest::newRow("TEditName") << "TEditName"
                               << "IP"
                               << "IP";
    QTest::newRow("TMyEdit") << "TMyEdit"
                             << "Meier"
                             << "Meier";
    QTest::newRow("TEdit5Min") << "TEdit5Min"
                               << "1.30"
                               << "  1:30";
    QTest::newRow("TEditZahl") << "TEditZahl"
                               << "12"
                               << "  12";
}

void TestControls::entryFieldFocusNotifications() {
    QFETCH(QString, className);
    QFETCH(QString, typed);
    QFETCH(QString, textAtExit);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = qobject_cast<QLineEdit*>(makeControl(className).release());
    QVERIFY(field);
    field->setParent(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    next->setFocus(Qt::TabFocusReason);

    QSignalSpy enter(field, SIGNAL(Enter(QWidget*)));
    QSignalSpy exit(field, SIGNAL(Exit(QWidget*)));
    QVERIFY(enter.isValid() && exit.isValid());
    TextRecorder exitTexts;
    QVERIFY(QObject::connect(field, SIGNAL(Exit(QWidget*)), &exitTexts, SLOT(record(QWidget*))));

    field->setFocus(Qt::TabFocusReason);
    QCOMPARE(enter.count(), 1);
    QCOMPARE(enter.at(0).at(0).value<QWidget*>(), field);

    // The window losing and regaining activation, or a pop-up menu, neither leaves nor enters.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(field, &in);
    }
    QCOMPARE(enter.count(), 1);
    QCOMPARE(exit.count(), 0);

    QTest::keyClicks(field, typed);
    next->setFocus(Qt::TabFocusReason);
    QCOMPARE(exit.count(), 1);
    QCOMPARE(exit.at(0).at(0).value<QWidget*>(), field);
    QCOMPARE(exitTexts.texts, QStringList{textAtExit});

    // A field the program disables while it has the focus loses it without an Exit.
    field->setFocus(Qt::TabFocusReason);
    QCOMPARE(enter.count(), 2);
    field->setEnabled(false);
    QVERIFY(!field->hasFocus());
    QCOMPARE(exit.count(), 1);
}

void TestControls::entryFieldAllowedColorAppliesAtOnce_data() {
    QTest::addColumn<QString>("className");
    for (const char* cls : {"TEditName", "TMyEdit", "TEdit5Min", "TEditZahl"})
        QTest::newRow(cls) << QString::fromLatin1(cls);
}

void TestControls::entryFieldAllowedColorAppliesAtOnce() {
    QFETCH(QString, className);

    const std::unique_ptr<QWidget> field = makeControl(className);
    const QColor normal = field->palette().color(QPalette::Disabled, QPalette::Base);
    auto base = [&] { return field->palette().color(QPalette::Disabled, QPalette::Base); };

    QVERIFY(field->setProperty("Allowed", false));
    QVERIFY(!field->isEnabled());
    QVERIFY(field->setProperty("AllowedColor", 255u));
    QCOMPARE(base(), QColor(Qt::red));
    QVERIFY(field->setProperty("Allowed", true));
    QVERIFY(field->isEnabled());
    QCOMPARE(base(), normal);
    // A colour set while allowed waits until the field is not allowed.
    QVERIFY(field->setProperty("AllowedColor", 65535u));
    QCOMPARE(base(), normal);
    QVERIFY(field->setProperty("Allowed", false));
    QCOMPARE(base(), QColor(Qt::yellow));
    QCOMPARE(field->property("AllowedColor").toUInt(), 65535u);

    QVERIFY(field->setProperty("IniName", QStringLiteral("Feld")));
    QCOMPARE(field->property("IniName").toString(), QStringLiteral("Feld"));
}

void TestControls::timeCell_data() {
    QTest::addColumn<quint32>("minutes");
    QTest::addColumn<bool>("disZero");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0u << false << " ";
    QTest::newRow("zero with DisZero") << 0u << true << "0:00";
    QTest::newRow("300") << 300u << false << "5:00 ";
    QTest::newRow("305") << 305u << false << "5:05 ";
    QTest::newRow("65") << 65u << false << "1:05 ";
    QTest::newRow("600") << 600u << false << "10:00 ";
    QTest::newRow("not rounded") << 7u << false << "0:07 ";
    QTest::newRow("large total") << 6000007u << true << "100000:07 ";
}

void TestControls::timeCell() {
    QFETCH(quint32, minutes);
    QFETCH(bool, disZero);
    QFETCH(QString, text);

    TDisTime cell;
    cell.setMinutes(90);
    QVERIFY(cell.setProperty("DisZero", disZero));
    QVERIFY(cell.setProperty("Minutes", minutes));
    QCOMPARE(cell.text(), text);
}

void TestControls::countCell_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0u << " ";
    QTest::newRow("12") << 12u << "12 ";
    QTest::newRow("1000") << 1000u << "1000 ";
}

void TestControls::countCell() {
    QFETCH(quint32, value);
    QFETCH(QString, text);

    TDisVerf cell;
    cell.setValue(5);
    QVERIFY(cell.setProperty("Value", value));
    QCOMPARE(cell.text(), text);
}

void TestControls::markerIsAFilledSquare() {
    QWidget chart;
    chart.resize(100, 100);
    auto* marker = new TMarker(&chart);
    QCOMPARE(marker->parentWidget(), &chart);
    QCOMPARE(marker->size(), QSize(5, 5));
    QVERIFY(marker->setProperty("Size", 9));
    QVERIFY(marker->setProperty("Color", 255u));
    QCOMPARE(marker->size(), QSize(9, 9));

    const QImage image = marker->grab().toImage();
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(image.pixelColor(4, 4), QColor(Qt::red));
    QCOMPARE(image.pixelColor(8, 8), QColor(Qt::red));
}

void TestControls::colorPanelShowsItsColor() {
    TColorPanel panel;
    panel.resize(40, 20);
    panel.setColor(14869218u);
    QCOMPARE(panel.color(), 14869218u);
    const QImage image = panel.grab().toImage();
    QCOMPARE(image.pixelColor(20, 10), QColor(226, 226, 226));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
