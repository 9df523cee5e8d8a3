// The help id map and the popup texts: which context a control's help shows.
#include "ui/HelpIdMap.h"

#include "model/ProgramPaths.h"
#include "ui/ControlIds.h"

#include <QFile>
#include <QtTest>

using namespace quentaro;

// Checks the way from a control to its help in three stages: the map from control id to context,
// the choice between popup and topic made by ResolveContextHelp, and the popup texts looked up by
// context.
class HelpIdMapTest : public QObject {
    Q_OBJECT
private slots:
    void MapCoversControlIds();
    void Lookups_data();
    void Lookups();
    void PopupTextsParse();
    void ShippedPopupsCoverBuiltControls();
};

void HelpIdMapTest::MapCoversControlIds() {
    HelpIdMap map;
    const auto& pairs = map.Pairs();
    QCOMPARE(pairs.size(), std::size_t{513});
    QCOMPARE(pairs.front(), std::make_pair(-1, -1));
    // Ids without an entry give -1. 1508 and 1520 below lie right beside the gaps at 1509 and
    // 1519, so a range that runs one too far shows up.
    for (const int absent : {999, 1316, 1352, 1509, 1514, 1519, 1525})
        QCOMPARE(map.ContextOf(absent), -1);
    QCOMPARE(map.ContextOf(1508), 1508);
    QCOMPARE(map.ContextOf(1520), 1520);
}

// A popup answer carries a context and an empty topic, a topic answer carries a file name and the
// context -1, and no answer has neither. The tab counts for the tab control; the other rows pass
// -1.
void HelpIdMapTest::Lookups_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("topic");
    const int popup = int(ContextHelpAnswer::Kind::Popup);
    const int topic = int(ContextHelpAnswer::Kind::Topic);
    const int none = int(ContextHelpAnswer::Kind::None);
    QTest::newRow("control is itself") << 1019 << -1 << popup << 1019 << "";
    // A label has an id of its own but shows the help of another control, here 1055 for 1356.
    QTest::newRow("led sign mode label") << 1356 << -1 << popup << 1055 << "";
    QTest::newRow("first label") << 1357 << -1 << popup << 1002 << "";
    QTest::newRow("last label") << 1505 << -1 << popup << 1351 << "";
    QTest::newRow("unlisted label is itself") << 1363 << -1 << popup << 1363 << "";
    // The context of a tab is 5000 plus its index, so tab 8 gives 5008 and an index of -1 gives
    // 4999.
    QTest::newRow("rwt tab") << kTabControlId << 8 << popup << 5008 << "";
    QTest::newRow("first tab") << kTabControlId << 0 << popup << 5000 << "";
    QTest::newRow("no tab") << kTabControlId << -1 << popup << 4999 << "";
    QTest::newRow("header key field") << 1017 << -1 << topic << -1 << "Outgoing_Header_RC.htm";
    // The label leads to the same topic file as its field 1017.
    QTest::newRow("header key label") << 1494 << -1 << topic << -1 << "Outgoing_Header_RC.htm";
    QTest::newRow("no entry") << 1316 << -1 << none << -1 << "";
    QTest::newRow("no id") << 0 << -1 << none << -1 << "";
}

void HelpIdMapTest::Lookups() {
    QFETCH(int, control);
    QFETCH(int, tab);
    HelpIdMap map;
    const ContextHelpAnswer answer = ResolveContextHelp(map, control, tab);
    QTEST(int(answer.kind), "kind");
    QTEST(answer.context, "context");
    QTEST(QString::fromStdString(answer.topic), "topic");
}

void HelpIdMapTest::PopupTextsParse() {
    // One input holds several cases: a comment line, a carriage return after an id, blank lines
    // around a text, and an id that is no number. The text under ".topic x" is dropped and not
    // added to topic 5003, which leaves two entries.
    const auto texts = ParsePopupTexts("; comment\n.topic 1019\r\nFirst line\nsecond line\n\n"
                                       ".topic 5003\n\nLevels page.\n.topic x\nlost\n");
    QCOMPARE(texts.size(), std::size_t{2});
    QCOMPARE(texts.at(1019), std::string("First line\nsecond line"));
    QCOMPARE(texts.at(5003), std::string("Levels page."));
    // The last text keeps its last line when the file does not end with a line end.
    QCOMPARE(ParsePopupTexts(".topic 7\nfirst\nlast").at(7), std::string("first\nlast"));
    QVERIFY(ParsePopupTexts("").empty());
}

void HelpIdMapTest::ShippedPopupsCoverBuiltControls() {
    // The file name is appended directly, so HelpDirectory has to end with a separator.
    QFile file(QString::fromStdString(HelpDirectory() + "pophelp.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto texts = ParsePopupTexts(file.readAll().toStdString());
    // The Levels page's fields and sliders, every tab, the place with no tab and the Name
    // dialog's modes.
    const int levels[] = {1019, 1022, 1032, 1037, 1042, 1044, 1046, 1052, 1054, 1056,
                          1048, 1050, 1035, 1058, 1060, 1061, 1063, 1065, 1069, 1071,
                          1073, 1076, 1092, 1097, 1100, 1079, 1088, 1067, 1105, 1109};
    for (const int id : levels)
        QVERIFY2(texts.count(id) == 1, qPrintable(QString::number(id)));
    // 4999 stands for no tab, and 5000 to 5014 are the fifteen tabs 0 to 14.
    for (int context = 4999; context <= 5014; ++context)
        QVERIFY2(texts.count(context) == 1, qPrintable(QString::number(context)));
    for (int context = 6000; context <= 6003; ++context)
        QVERIFY2(texts.count(context) == 1, qPrintable(QString::number(context)));
    // The transfer window, Direct Settings, Show Settings and the list of differences.
    for (const int id : {1081, 1012, 1113, 1026, 1353, 1354, 1355, 7000})
        QVERIFY2(texts.count(id) == 1, qPrintable(QString::number(id)));
}

QTEST_APPLESS_MAIN(HelpIdMapTest)
#include "HelpIdMapTest.moc"
