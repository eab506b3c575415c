// The about box module: which file the program loads, and what it refuses before it runs any of
// its code (a link, a file or folder others may write, a module of another build).

#include "AppTestSupport.h"

#include "app/AboutModule.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace vyn;

namespace {

namespace fs = std::filesystem;

// The error OpenAboutModule raises for `module` against `program`; empty when it opens it.
QString Refusal(const std::string& module, const std::string& program) {
  // Returns an empty string when the module opens with a valid descriptor, "no descriptor" when no
  // error is raised but the descriptor is negative, and otherwise the error's text. The tests then
  // look for pieces of that text.
  try {
    const TFileDescriptor fd = OpenAboutModule(module, program);
    return fd.Get() >= 0 ? QString() : QStringLiteral("no descriptor");
  } catch (const EAboutModule& error) {
    return QString::fromUtf8(error.what());
  }
}

}  // namespace

// The temporary folder lives as long as the test object. Each test gets a fresh copy of the built
// module inside it.
class TAboutModuleTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QVERIFY(FFolder.isValid());
    FModule = (fs::path(FFolder.path().toStdString()) / "vynWebBrowser-about.so").string();
    // overwrite_existing lets each init replace the copy that the previous test changed or left
    // behind.
    fs::copy_file(VYN_ABOUT_MODULE, FModule, fs::copy_options::overwrite_existing);
    // Mode 0755 on both the file and its folder lets only the owner write. This is the baseline
    // that each refusal row loosens in a single way.
    QCOMPARE(chmod(FModule.c_str(), 0755), 0);
    QCOMPARE(chmod(FFolder.path().toLocal8Bit().constData(), 0755), 0);
  }

  void theModuleOfTheSameBuildOpens() {
    QCOMPARE(Refusal(FModule, VYN_BROWSER), QString());
  }

  void refusals_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    const QString browser = QStringLiteral(VYN_BROWSER);
    // `change` picks the alteration. The named ones remove the module, replace it with a link, a
    // folder or text, or open the folder to all. Any other non-empty value is an octal mode for
    // the module, and an empty one leaves the module as it is.
    QTest::newRow("missing") << "remove" << browser << "est introuvable";
    QTest::newRow("a symbolic link") << "link" << browser << "c'est un lien symbolique";
    QTest::newRow("a folder, not a file") << "folder" << browser << "pas un fichier ordinaire";
    QTest::newRow("writable by the group") << "0775" << browser << "un autre utilisateur";
    QTest::newRow("writable by others") << "0757" << browser << "un autre utilisateur";
    QTest::newRow("its folder writable by others") << "folder 0777" << browser
                                                   << "un autre utilisateur";
    // In these rows the module is untouched and only the program it is checked against differs.
    QTest::newRow("a newer version's program") << "" << QStringLiteral(VYN_NEXT_BROWSER)
                                               << "pas de la même version";
    QTest::newRow("same version, another build") << "" << QStringLiteral(VYN_UNSTAMPED_PROGRAM)
                                                 << "pas de la même version";
    QTest::newRow("not a module") << "text" << browser << "pas de la même version";
  }

  void refusals() {
    QFETCH(QString, change);
    QFETCH(QString, program);
    QFETCH(QString, expected);
    const std::string folder = FFolder.path().toStdString();
    if (change == QLatin1String("remove")) {
      fs::remove(FModule);
    } else if (change == QLatin1String("link")) {
      const std::string target = folder + "/real.so";
      fs::rename(FModule, target);
      // A link at the module's name pointing to a genuine copy in the same folder must still be
      // refused.
      fs::create_symlink(target, FModule);
    } else if (change == QLatin1String("folder")) {
      fs::remove(FModule);
      fs::create_directory(FModule);
    } else if (change == QLatin1String("folder 0777")) {
      QCOMPARE(chmod(folder.c_str(), 0777), 0);
    } else if (change == QLatin1String("text")) {
      test::WriteFileText(FModule, "not a module\n");
    } else if (!change.isEmpty()) {
      // Parsed in base 8, so "0757" gives 0757, where others may write.
      QCOMPARE(chmod(FModule.c_str(), change.toUInt(nullptr, 8)), 0);
    }
    const QString refusal = Refusal(FModule, program.toStdString());
    QVERIFY2(refusal.contains(expected), qPrintable(refusal));
    // The refusal must name the module's path as well as its reason.
    QVERIFY2(refusal.contains(QString::fromStdString(FModule)), qPrintable(refusal));
  }

  void cleanup() {
    // remove_all also copes with the row that left a folder at the module's name.
    fs::remove_all(FFolder.path().toStdString() + "/real.so");
    fs::remove_all(FModule);
  }

private:
  QTemporaryDir FFolder;
  std::string FModule;
};

VYN_WINDOW_TEST_MAIN(TAboutModuleTest)

#include "about_module_test.moc"
