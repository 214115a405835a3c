// zivo-test-target: a small X client that desktop control's tests find,
// bring forward and type into. One line edit; with --out FILE the edit's text
// is written to FILE after every change.
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWidget>

namespace {

void save(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // The window's class; its instance is the program's file name.
    QCoreApplication::setApplicationName(QStringLiteral("Zivo Test Target"));
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Write the text to FILE on every change."),
                                 QStringLiteral("FILE"));
    parser.addOption(out);
    parser.process(application);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Zivo Test Target"));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    if (parser.isSet(out)) {
        const QString path = parser.value(out);
        save(path, QString());
        QObject::connect(edit, &QLineEdit::textChanged, [path](const QString& text) { save(path, text); });
    }
    window.resize(320, 80);
    window.show();
    return application.exec();
}
