// The export dialog without widgets: format list, sizes, file size, buttons, the
// data and native page rules, the dialog size setting, and mailing through a fake
// mail program.
#include "ExportTestSupport.h"

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "engine/Format.h"
#include "io/TextEncoding.h"
#include "export/ExportDialogModel.h"
#include "export/Shell.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

using test::TExportChart;

TEST(ExportDialogModel, PagesFormatsAndOptions) {
  // The chart fixture is 400 by 250, so a chart is being exported and every page of the dialog is
  // enabled.
  TExportChart Fixture(400, 250);
  TExportDialogModel Model(Fixture.Chart);
  // The dialog lists the formats alphabetically with the '&' accelerators removed, so its indexes
  // differ from the registry's menu order; index 4 here is PCX.
  EXPECT_EQ(Model.FormatNames(),
            QStringList({"as Bitmap", "as GIF", "as JPEG", "as JScript", "as PCX", "as PDF",
                         "as PNG", "as PostScript", "as SVG", "as VML (HTM)", "as XAML (WPF)"}));
  // A chart: every page.
  for (const TExportPage Page : {TExportPage::epPicture, TExportPage::epNative, TExportPage::epData})
    EXPECT_TRUE(Model.PageEnabled(Page));
  EXPECT_TRUE(Model.HasOptions());
  // SelectFormat takes an index into FormatNames, and SaveExtension and HasOptions follow the
  // selected entry.
  Model.SelectFormat(4);
  EXPECT_EQ(Model.SaveExtension(), "pcx");
  EXPECT_FALSE(Model.HasOptions()); // PCX has no settings: the size tab shows
  // An index outside the list is ignored, and the previous selection (4) stays.
  Model.SelectFormat(99);
  EXPECT_EQ(Model.SelectedFormat(), 4);
}

TEST(ExportDialogModel, SizesKeepTheAspectRatio) {
  // Every case reuses the same model, so each row starts from the size the row before it left.
  TExportChart Fixture(400, 250); // ratio 1.6
  TExportDialogModel Model(Fixture.Chart);
  EXPECT_EQ(QSize(Model.Width(), Model.Height()), QSize(400, 250));
  struct TCase {
    bool Keep, SetWidth;
    int Value;
    QSize Expected;
  };
  // Traced with ratio 1.6: width 200 gives height 125, and height 100 gives width 160. Width 5000
  // is capped at 3000, and 3000 / 1.6 = 1875. A negative width gives 0 by 0. Width 101 gives
  // 63.125, which ends up as 63. Without the ratio, width 77 leaves the previous height of 63.
  const TCase Cases[] = {
      {true, true, 200, {200, 125}},    {true, false, 100, {160, 100}},
      {true, true, 5000, {3000, 1875}}, {true, true, -5, {0, 0}},
      {true, true, 101, {101, 63}}, // 63.125
      {false, true, 77, {77, 63}},
  };
  for (const TCase& C : Cases) {
    Model.KeepAspectRatio = C.Keep;
    if (C.SetWidth)
      Model.SetWidth(C.Value);
    else
      Model.SetHeight(C.Value);
    EXPECT_EQ(QSize(Model.Width(), Model.Height()), C.Expected) << C.Value;
  }
}

TEST(ExportDialogModel, FileSizeOfTheChosenPicture) {
  TExportChart Fixture(400, 250);
  TExportDialogModel Model(Fixture.Chart);
  // The ratio lock is turned off so that 100 by 50 can be set independently of the 1.6 ratio.
  Model.KeepAspectRatio = false;
  Model.SetWidth(100);
  Model.SetHeight(50);
  // 32-bit bitmap: 14 + 40 header bytes and 100 * 4 * 50 pixel bytes.
  EXPECT_EQ(Model.FileSizeText(), "20054 bytes");
  Model.SelectFormat(3); // PCX: 128 + 3 planes of runs + 769
  const QString Text = Model.FileSizeText();
  EXPECT_TRUE(Text.endsWith(" bytes"));
  // With 128 header bytes and 769 trailing bytes already making 897, any run data pushes the
  // number above 897.
  EXPECT_GT(Text.section(u' ', 0, 0).toInt(), 897);
}

TEST(ExportDialogModel, SaveTakesTheFormatOfTheExtension) {
  TExportChart Fixture;
  TExportDialogModel Model(Fixture.Chart);
  // The model picks the format from the file's extension, case-insensitively, rather than from the
  // selection.
  Model.SelectFormat(0); // bitmap selected, file named .GIF
  const QString Path = test::ExportOutput("by-extension.GIF");
  Model.Save(Path);
  EXPECT_TRUE(test::ReadAll(Path).startsWith("GIF89a"));
  // An extension that no format claims falls back to the selected bitmap format, so the file still
  // starts with "BM".
  const QString Other = test::ExportOutput("by-selection.dat");
  Model.Save(Other);
  EXPECT_TRUE(test::ReadAll(Other).startsWith("BM"));
}

TEST(ExportDialogModel, DialogSizeSetting) {
  TMemorySettings Settings;
  // With nothing stored yet, the default passed in is returned unchanged.
  EXPECT_EQ(TExportDialogModel::StoredDialogSize(Settings, QSize(500, 400)), QSize(500, 400));
  TExportDialogModel::StoreDialogSize(Settings, QSize(640, 480));
  // The width goes into the settings as an integer named ExportWidth.
  EXPECT_EQ(
      Settings.ReadInteger("SOFTWARE\\Norvane Software\\Plotiva Pro\\Editor", "ExportWidth", 0),
      640);
  // Once a size is stored, it wins over the default passed in.
  EXPECT_EQ(TExportDialogModel::StoredDialogSize(Settings, QSize(1, 1)), QSize(640, 480));
}

TEST(ExportDialogModel, SaveChartOffersTheChartFileFirst) {
  TExportChart Fixture;
  QStringList Offered;
  QString Stored;
  // The store callback only records the name, so the test can tell whether the chart-file path or
  // a picture format wrote the file.
  const TStoreChart Store = [&](const QString& FileName) { Stored = FileName; };
  const QString Base = test::ExportOutput("saved-chart");
  // The dialog callback receives the Qt filter strings and the preselected filter. It returns a
  // base name without an extension, and the extension is then added from the filter that is
  // selected on return.
  const QString Chosen =
      SaveChartWithDialog(Fixture.Chart, Store, [&](const QStringList& Filters, QString& Selected) {
        Offered = Filters;
        // The chart file entry is offered first and is preselected.
        EXPECT_EQ(Selected, "Plotiva Pro files (*.kel)");
        return Base;
      });
  EXPECT_EQ(Offered.value(0), "Plotiva Pro files (*.kel)");
  // Index 6 is PCX: after the chart entry at 0 come the formats in registry order, which are
  // Bitmap, JScript, SVG, PostScript, XAML and then PCX.
  EXPECT_EQ(Offered.value(6), "PCX files (*.pcx)");
  EXPECT_EQ(Chosen, Base + ".kel");
  EXPECT_EQ(Stored, Base + ".kel");

  Stored.clear();
  // Choosing a picture filter writes the picture directly, with the filter's extension, and the
  // store callback is never called.
  const QString Pcx =
      SaveChartWithDialog(Fixture.Chart, Store, [&](const QStringList&, QString& Selected) {
        Selected = "PCX files (*.pcx)";
        return Base;
      });
  EXPECT_EQ(Pcx, Base + ".pcx");
  EXPECT_TRUE(Stored.isEmpty());
  EXPECT_TRUE(test::ReadAll(Pcx).startsWith(QByteArray::fromHex("0A050108")));
  // An empty name from the dialog means it was cancelled, and the function then returns an empty
  // string.
  EXPECT_TRUE(SaveChartWithDialog(Fixture.Chart, Store, [](const QStringList&, QString&) {
                return QString();
              }).isEmpty());
}

TEST(ExportDialogRules, NativeAndDataPages) {
  EXPECT_EQ(NativeFilter(TNativeForm::nfBinary), "Plotiva files (*.kel)|*.kel");
  EXPECT_EQ(NativeFilter(TNativeForm::nfXML), "Plotiva files (*.xml)|*.xml");
  EXPECT_EQ(NativeExtension(TNativeForm::nfText), "txt");

  // Indexes 0 to 3 are fixed delimiters, and the custom text is ignored for them.
  const std::pair<int, QChar> Delimiters[] = {{0, u' '}, {1, u'\t'}, {2, u','}, {3, u';'}};
  for (const auto& [Index, Char] : Delimiters)
    EXPECT_EQ(DataDelimiter(Index, "#"), Char);
  // Index 4 takes the first character of the custom text, and an empty text falls back to a space.
  EXPECT_EQ(DataDelimiter(4, "#|"), u'#');
  EXPECT_EQ(DataDelimiter(4, ""), u' ');

  // The filter holds 8 description/pattern pairs, so the descriptions sit at the even positions;
  // position 4 is the third entry and position 14 the eighth.
  const QStringList Filter = DataSaveFilter().split(u'|');
  ASSERT_EQ(Filter.size(), 16);
  EXPECT_EQ(Filter[4], "Comma delimited text files (*.csv)");
  EXPECT_EQ(Filter[14], "Microsoft Excel files (*.xls)");
  struct TIndexCase {
    int Format, Delimiter, Index;
  };
  // For text (format 0) the index is the delimiter plus one, so comma (2) maps to 3, the csv
  // entry. Formats 1, 2 and 3 take indexes 6, 7 and 8, and their delimiter does not matter.
  const TIndexCase Indexes[] = {{0, 0, 1}, {0, 2, 3}, {0, 4, 5}, {1, 2, 6}, {2, 0, 7}, {3, 1, 8}};
  for (const TIndexCase& C : Indexes)
    EXPECT_EQ(DataSaveFilterIndex(C.Format, C.Delimiter), C.Index)
        << C.Format << "," << C.Delimiter;
  // The reverse mapping sends every text index (1, 3 and 5 are sampled) back to format 0.
  const std::pair<int, int> Back[] = {{1, 0}, {3, 0}, {5, 0}, {6, 1}, {7, 2}, {8, 3}};
  for (const auto& [Index, Format] : Back)
    EXPECT_EQ(DataFormatOfFilterIndex(Index), Format);

  // The pattern is rewritten from the given thousand and decimal separators to ',' and '.'. A
  // space separator works too, and a pattern already in English form stays as it is.
  EXPECT_EQ(NormalizeValueFormat("#.##0,00", u'.', u','), "#,##0.00");
  EXPECT_EQ(NormalizeValueFormat("# ##0,0", u' ', u','), "#,##0.0");
  EXPECT_EQ(NormalizeValueFormat("#,##0.00", u',', u'.'), "#,##0.00");
}

TEST(ExportDialogModel, NativePageWritesTheChartFile) {
  TExportChart Fixture(400, 250);
  TExportDialogModel Model(Fixture.Chart);
  Model.SetPage(TExportPage::epNative);
  QTemporaryDir Dir;
  // Each case sets the native form and the data flag on the same model, then checks the bytes, the
  // size text, copying, the filter and the saved file together.
  const struct {
    TNativeForm Form;
    bool Data;
    const char* Start;
    const char* Extension;
    bool Copy;
  } Cases[] = {
      {TNativeForm::nfBinary, true, "TPF0", "kel", false},
      {TNativeForm::nfText, true, "object TChart", "txt", true},
      {TNativeForm::nfXML, false, "<?xml version=\"1.0\"", "xml", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Extension);
    Model.NativeForm = C.Form;
    Model.NativeIncludeData = C.Data;
    const QByteArray Bytes = Model.NativeBytes();
    EXPECT_TRUE(Bytes.left(64).contains(C.Start)) << Bytes.left(20).toStdString();
    EXPECT_EQ(Bytes.contains("Data"), C.Data) << "the points go with the chart when asked";
    // On the native page the size text is the exact length of the bytes that would be written.
    EXPECT_EQ(Model.FileSizeText(), QStringLiteral("%1 bytes").arg(Bytes.size()));
    // Only the readable forms, text and XML, can be copied, and the binary form has no NativeText.
    EXPECT_EQ(Model.CopyEnabled(), C.Copy);
    EXPECT_EQ(Model.NativeText().isEmpty(), !C.Copy);
    EXPECT_EQ(Model.SaveFilter(), NativeFilter(C.Form));
    // Save is given a name without an extension and adds the current form's extension.
    Model.Save(Dir.filePath("chart"));
    EXPECT_EQ(test::ReadAll(Dir.filePath(QStringLiteral("chart.") + C.Extension)), Bytes)
        << "the name gets the form's extension";
  }
}

TEST(ExportDialogModel, DataPageBuildsTheExporterFromItsOptions) {
  TExportChart Fixture(400, 250);
  Fixture.Chart.Series(0)->SetTitle(QStringLiteral("Sales"));
  // A series hidden from the editor is left out of DataSeriesNames, so list indexes skip it.
  auto* Hidden = new TLineSeries(&Fixture.Chart);
  Fixture.Chart.AddSeries(Hidden);
  Hidden->SetShowInEditor(false);
  auto* Other = new TLineSeries(&Fixture.Chart);
  Fixture.Chart.AddSeries(Other);
  Other->SetTitle(QStringLiteral("Costs"));
  Other->Add(1.25);
  TExportDialogModel Model(Fixture.Chart);
  Model.SetPage(TExportPage::epData);
  EXPECT_EQ(Model.DataSeriesNames(), QStringList({"(all)", "Sales", "Costs"}));
  EXPECT_EQ(Model.XmlEncodingNames(),
            QStringList({"windows-1252", "ISO-8859-1", "UTF-8", "UTF-16"}));

  // Index 0 is "(all)", so 2 is the second visible series.
  Model.DataSeries = 2; // Costs, after the hidden one
  Model.DataDelimiterIndex = 3; // "Colon" gives ';'
  Model.DataIncludeIndex = true;
  Model.DataQuotes = QStringLiteral("'x");
  // The first character of DataQuotes is what appears around the names. Traced: the header is
  // 'Index';'Costs', then the single point as index 0 and value 1.25, and then an empty line, all
  // with CRLF endings.
  EXPECT_EQ(Model.DataPreview(), "'Index';'Costs'\r\n0;1.25\r\n\r\n");
  EXPECT_TRUE(Model.CopyEnabled());
  EXPECT_TRUE(Model.DataEncodingEnabled());
  EXPECT_FALSE(Model.XmlEncodingEnabled());
  // A text format gives delimiter index 3 + 1 = 4 as its filter index, yet the extension stays
  // "txt".
  EXPECT_EQ(Model.SaveFilterIndex(), 4);
  EXPECT_EQ(Model.SaveExtension(), "txt");

  // A pattern typed with the user's separators.
  TKelFormatSettings German = TKelFormatSettings::English();
  // The separators are global settings, and they are put back to English afterwards so the later
  // previews and other tests see '.' again.
  German.DecimalSeparator = u',';
  German.ThousandSeparator = u'.';
  SetKelFormatSettings(German);
  // The pattern is typed with the user's separators, and the value is printed with the user's
  // decimal comma.
  Model.DataValueFormat = QStringLiteral("0,00");
  EXPECT_EQ(Model.DataPreview(), "'Index';'Costs'\r\n0;1,25\r\n\r\n");
  SetKelFormatSettings(TKelFormatSettings::English());
  Model.DataValueFormat.clear();

  // Excel: no text, no copy, no encodings; its file from the chosen entry.
  Model.DataFormat = 3;
  EXPECT_FALSE(Model.CopyEnabled());
  EXPECT_FALSE(Model.DataEncodingEnabled());
  EXPECT_EQ(Model.SaveExtension(), "xls");

  // Choosing the comma entry switches to text with the delimiter of the options.
  QTemporaryDir Dir;
  Model.DataEncodingIndex = int(TKelTextEncoding::teUTF8);
  // Filter index 3 is the comma text entry. Saving with it switches DataFormat back to 0, but the
  // ';' delimiter from the options is kept, and the UTF-8 choice puts the three-byte byte order
  // mark first.
  Model.Save(Dir.filePath("data.csv"), 3);
  EXPECT_EQ(Model.DataFormat, 0);
  EXPECT_EQ(test::ReadAll(Dir.filePath("data.csv")), "\xEF\xBB\xBF'Index';'Costs'\r\n0;1.25\r\n\r\n");
  // And the XML entry to XML, in the chosen encoding list entry.
  Model.XmlEncoding = QStringLiteral("ISO-8859-1");
  Model.DataEncodingIndex = int(TKelTextEncoding::teDefault);
  Model.DataSeries = 0;
  // Filter index 6 selects XML (format 1). The declaration names XmlEncoding, and DataSeries 0
  // exports all visible series.
  Model.Save(Dir.filePath("data.xml"), 6);
  EXPECT_EQ(Model.DataFormat, 1);
  EXPECT_TRUE(test::ReadAll(Dir.filePath("data.xml"))
                  .startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<chart>"));
}

// A mail program that records its arguments, keeps a copy of the attachment and
// the attachment folder's permissions, and ends with $FAKE_MAIL_EXIT.
class FakeMailTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Bin.isValid());
    // The script is named like the mail program the model looks up, and PATH is prefixed with its
    // folder so this copy is found first.
    const QString Script = Bin.filePath("xdg-email");
    QFile File(Script);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The arguments arrive as --subject, the subject, --attach and the path, so $4 is the
    // attachment. The exit status defaults to 0 when FAKE_MAIL_EXIT is unset.
    File.write("#!/bin/sh\n"
               "echo \"$@\" > \"$FAKE_MAIL_LOG\"\n"
               "cp \"$4\" \"$FAKE_MAIL_LOG.attachment\"\n"
               "stat -c %a \"$(dirname \"$4\")\" > \"$FAKE_MAIL_LOG.mode\"\n"
               "exit ${FAKE_MAIL_EXIT:-0}\n");
    File.close();
    // The script needs the owner's execute bit for the shell to run it.
    File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SavedPath = qgetenv("PATH");
    qputenv("PATH", Bin.path().toLocal8Bit() + ':' + SavedPath);
    qputenv("FAKE_MAIL_LOG", Bin.filePath("log").toLocal8Bit());
  }
  // PATH and the exit code are process-wide, so they are reset here for the tests that follow.
  void TearDown() override {
    qputenv("PATH", SavedPath);
    qunsetenv("FAKE_MAIL_EXIT");
  }
  // The trim removes the newline that echo and stat append.
  QString Log(const char* Suffix = "") {
    return QString::fromUtf8(test::ReadAll(Bin.filePath("log") + Suffix)).trimmed();
  }

  QTemporaryDir Bin;
  QByteArray SavedPath;
};

TEST_F(FakeMailTest, SendsTheChosenPictureWithTheSubject) {
  TExportChart Fixture;
  TExportDialogModel Model(Fixture.Chart);
  ASSERT_TRUE(Model.SendEnabled());
  Model.SelectFormat(2); // JPEG
  Model.Send();
  const QString Args = Log();
  // The subject is the chart name, and the attachment is given as an absolute path.
  EXPECT_TRUE(Args.startsWith("--subject Plotiva --attach /")) << Args.toStdString();
  EXPECT_TRUE(Args.endsWith("/Plotiva.jpg")) << Args.toStdString();
  EXPECT_TRUE(
      test::ReadAll(Bin.filePath("log.attachment")).startsWith(QByteArray::fromHex("FFD8FFE0")));
  // The folder holding the attachment is readable only by its owner.
  EXPECT_EQ(Log(".mode"), "700");
  // The file stays for the mail program, which may read it after returning.
  EXPECT_TRUE(QFile::exists(Args.section(u' ', 3)));
}

TEST_F(FakeMailTest, AFailingMailProgramGivesItsStatus) {
  TExportChart Fixture;
  TExportDialogModel Model(Fixture.Chart);
  qputenv("FAKE_MAIL_EXIT", "4");
  try {
    Model.Send();
    FAIL() << "no error";
  } catch (const EKelError& E) {
    // The mail program's exit status 4 is carried into the error text.
    EXPECT_EQ(E.Message(), "Can not email Plotiva. Mapi Error: 4");
  }
}

TEST(Mail, WithoutAMailProgramSendIsDisabled) {
  const QByteArray Saved = qgetenv("PATH");
  QTemporaryDir Empty;
  // With PATH pointing to an empty folder, no mail program can be found.
  qputenv("PATH", Empty.path().toLocal8Bit());
  EXPECT_FALSE(MailServiceAvailable());
  TExportChart Fixture;
  EXPECT_FALSE(TExportDialogModel(Fixture.Chart).SendEnabled());
  // EXPECT failures do not stop the test, so PATH is always restored here.
  qputenv("PATH", Saved);
}

} // namespace
} // namespace plotiva
