// The skills sheet against a running backend, used as a user would, and the
// skill form's rules.
#include "app/backend_link/backend_client.h"
#include "app/skills/skill_form.h"
#include "app/skills/views/skill_editor.h"
#include "app/skills/views/skills_sheet.h"
#include "app/tools/probe/probe_command.h"
#include "app/tools/sheets_probe/sheets_world.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace zivo::sheets_probe {
namespace {

using probe::fail;
using probe::printJson;

// Starts as an array, so an empty list prints as [] and not as null.
Json texts(const QStringList& items) {
    Json out = Json::array();
    for (const QString& item : items) out.push_back(json::fromQString(item));
    return out;
}

// Reads the label's "plain" property, with null for a label that is missing or hidden.
Json skillTextOf(const QWidget& sheet, const QString& key) {
    const auto* label = sheet.findChild<QLabel*>(key);
    return label && !label->isHidden() ? json::fromQString(label->property("plain").toString()) : Json();
}

// Takes the list of skills from the sheet's data and the texts and switches from its widgets, so
// the report shows how each skill is really displayed. Before a successful load both lists are
// empty; loadFailed tells a failure from an empty list.
Json sheetJson(const skills::SkillsSheet& sheet) {
    Json builtin = Json::array();
    Json custom = Json::array();
    if (const auto& summary = sheet.skills()) {
        for (const auto& skill : summary->builtin) {
            const QString key =
                QStringLiteral("skill-builtin-") + json::toQString(skill.id.is_string() ? skill.id : Json(""));
            const auto* toggle = sheet.findChild<QCheckBox*>(key);
            // A skill without a checkbox reads as neither enabled nor locked; locked means that
            // the checkbox exists but cannot be changed.
            builtin.push_back(Json{{"id", skill.id},
                                   {"title", skillTextOf(sheet, key + QStringLiteral("-title"))},
                                   {"subtitle", skillTextOf(sheet, key + QStringLiteral("-subtitle"))},
                                   {"enabled", toggle && toggle->isChecked()},
                                   {"locked", toggle && !toggle->isEnabled()}});
        }
        for (const auto& skill : summary->custom) {
            // Custom rows are keyed by name, not by id, and their checkbox has the suffix
            // "-switch", whereas a built-in skill's checkbox carries the bare key.
            const QString key = QStringLiteral("skill-custom-") + skill.name;
            const auto* toggle = sheet.findChild<QCheckBox*>(key + QStringLiteral("-switch"));
            const auto* run = sheet.findChild<QPushButton*>(key + QStringLiteral("-run"));
            custom.push_back(Json{{"name", skillTextOf(sheet, key + QStringLiteral("-name"))},
                                  {"subtitle", skillTextOf(sheet, key + QStringLiteral("-subtitle"))},
                                  {"enabled", toggle && toggle->isChecked()},
                                  {"runEnabled", run && run->isEnabled()}});
        }
    }
    const Json error = skillTextOf(sheet, QStringLiteral("skills-error"));
    return Json{{"builtin", builtin}, {"custom", custom}, {"loadFailed", sheet.loadFailed()}, {"error", error}};
}

// The editor is looked for among the top-level windows, not inside the sheet. The visibility test
// passes over an editor that is closed but not yet deleted.
skills::SkillEditor* openEditor() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* editor = dynamic_cast<skills::SkillEditor*>(top); editor && editor->isVisible()) return editor;
    }
    return nullptr;
}

// Loads the sheet, optionally adds a skill through the editor, optionally flips one switch, and
// then prints the report. Requests and callbacks print as they happen, so the output is a series
// of JSON values with the report last.
int runSkills(const probe::ProbeArgs& args) {
    const auto base = loopbackBase(args.option(QStringLiteral("--base")).value_or(QString()));
    const auto newName = args.option(QStringLiteral("--new"));
    // --new carries only the name; the phrases and steps follow as two positional arguments.
    // Without --new no positional argument is accepted.
    if (!base || (newName && args.positional.size() != 2) || (!newName && !args.positional.isEmpty()))
        return fail(
            QStringLiteral("usage: sheets-probe skills --base http://127.0.0.1:PORT [--new NAME PHRASES STEPS] "
                           "[--toggle ID] [--dark] [--out FILE.png]"));
    const bool dark = args.flag(QStringLiteral("--dark"));
    const auto app = startApplication(dark);
    assistant::BackendClient client{QUrl(*base)};
    auto request = assistant::requestThrough(client);
    // Prints each request before passing it on. The path and body are moved only after printing,
    // so what is printed is what is sent.
    const assistant::BackendRequest traced = [request](QString path, std::optional<Json> body) {
        printJson(Json{{"request", {{"path", json::fromQString(path)}, {"body", body.value_or(Json())}}}});
        return request(std::move(path), std::move(body));
    };
    // Owns the sheet as its parent. It is declared after the application and the client, so it is
    // destroyed before them and takes the sheet along.
    QWidget window;
    window.resize(480, 900);
    auto* sheet = new skills::SkillsSheet(
        traced,
        [](const QString& name) {
            printJson(Json{{"run", json::fromQString(name)}});
        },
        [] {
            printJson(Json{{"aiChanged", true}});
        },
        &window);
    sheet->resize(480, 900);
    window.show();
    // A failed load also ends the wait and is reported later as loadFailed; only a sheet that
    // reaches neither state stops the run.
    if (!waitUntil([&] { return sheet->skills() || sheet->loadFailed(); })) return fail(QStringLiteral("no answer"));
    Json editorJson;
    if (newName) {
        auto* add = sheet->findChild<QPushButton*>(QStringLiteral("skill-new"));
        if (!add) return fail(QStringLiteral("the sheet shows no New skill button"));
        add->click();
        skills::SkillEditor* editor = nullptr;
        // The assignment inside the condition is intended. waitUntil() asks once more at the end,
        // so editor holds the result of the last look.
        waitUntil([&] { return (editor = openEditor()) != nullptr; });
        if (!editor) return fail(QStringLiteral("no editor opened"));
        editor->findChild<QLineEdit*>(QStringLiteral("skill-name"))->setText(*newName);
        editor->findChild<QPlainTextEdit*>(QStringLiteral("skill-phrases"))->setPlainText(args.positional[0]);
        editor->findChild<QPlainTextEdit*>(QStringLiteral("skill-steps"))->setPlainText(args.positional[1]);
        // Saving may close and delete the editor, and a plain pointer would then dangle; QPointer
        // turns null instead.
        QPointer<skills::SkillEditor> watched(editor);
        editor->findChild<QPushButton*>(QStringLiteral("skill-save"))->click();
        // The save is over when the editor is gone, when it is hidden, or when it shows an error
        // and its save button is enabled again. The order of the tests matters, as each later one
        // uses the pointer.
        waitUntil([&] {
            return !watched || !watched->isVisible() ||
                   (watched->findChild<QPushButton*>(QStringLiteral("skill-save"))->isEnabled() &&
                    !watched->error().isEmpty());
        });
        // An editor that is still open has not completed the save. Its fields are read back to
        // show whether the user's input was kept.
        if (watched && watched->isVisible()) {
            editorJson = Json{
                {"error", json::fromQString(watched->error())},
                {"name", json::fromQString(watched->findChild<QLineEdit*>(QStringLiteral("skill-name"))->text())},
                {"phrases", json::fromQString(
                                watched->findChild<QPlainTextEdit*>(QStringLiteral("skill-phrases"))->toPlainText())},
                {"steps",
                 json::fromQString(watched->findChild<QPlainTextEdit*>(QStringLiteral("skill-steps"))->toPlainText())}};
            if (const auto file = args.option(QStringLiteral("--out"))) {
                QString editorOut = *file;
                // With "a.png" the editor's picture goes to "a-editor.png", beside the sheet's
                // own.
                editorOut.replace(QStringLiteral(".png"), QStringLiteral("-editor.png"));
                watched->grab().save(editorOut, "PNG");
            }
            // Closes the dialog after its contents have been read, so it does not stay open over
            // the steps that follow.
            watched->reject();
        }
        const std::size_t before = sheet->skills() ? sheet->skills()->custom.size() : 0;
        waitUntil(
            [&] { return editorJson.is_object() || (sheet->skills() && sheet->skills()->custom.size() != before); });
    }
    // A whole number picks a custom skill by id; other text is taken as a built-in id. So 7 finds
    // the custom skill with id 7 and uses its name for the key, while "notes" looks for
    // "skill-builtin-notes".
    if (const auto toggle = args.option(QStringLiteral("--toggle"))) {
        bool isNumber = false;
        const int number = toggle->toInt(&isNumber);
        QCheckBox* box = nullptr;
        if (isNumber && sheet->skills()) {
            for (const auto& skill : sheet->skills()->custom) {
                // Compared as JSON, so a numeric id 7 matches but a string id "7" does not.
                if (skill.id == Json(number)) {
                    box = sheet->findChild<QCheckBox*>(QStringLiteral("skill-custom-") + skill.name +
                                                       QStringLiteral("-switch"));
                }
            }
        } else {
            box = sheet->findChild<QCheckBox*>(QStringLiteral("skill-builtin-") + *toggle);
        }
        if (!box) return fail(QStringLiteral("the sheet shows no switch for %1").arg(*toggle));
        // click() does nothing on a disabled box, so a locked skill simply shows up unchanged in
        // the report.
        box->click();
        waitUntil([&] { return !sheet->busy(); });
    }
    Json out = sheetJson(*sheet);
    // editorError is present in every report, while "editor" appears only if the editor was still
    // open after saving.
    out["editorError"] = editorJson.is_null() ? Json() : editorJson["error"];
    if (!editorJson.is_null()) out["editor"] = editorJson;
    if (const auto file = args.option(QStringLiteral("--out"))) {
        // savePicture() hands the sheet back to the parent it had. With none, the sheet is free
        // afterwards, and the window takes it back below so that it is still deleted with the
        // window.
        sheet->setParent(nullptr);
        if (!savePicture(*sheet, QSize(480, 900), dark, *file))
            return fail(QStringLiteral("cannot write %1").arg(*file));
        out["out"] = json::fromQString(*file);
        sheet->setParent(&window);
    }
    printJson(out);
    return 0;
}

// Runs the form's splitting and checking without a sheet, an application or a backend. The check
// sees the lists after splitting, the same ones that are printed, and a null problem means it
// raised no objection.
int runSkillForm(const probe::ProbeArgs& args) {
    if (args.positional.size() != 3) return fail(QStringLiteral("usage: sheets-probe skill-form NAME PHRASES STEPS"));
    const QStringList phrases = skills::splitPhrases(args.positional[1]);
    const QStringList steps = skills::splitSteps(args.positional[2]);
    const auto problem = skills::skillFormError(args.positional[0], phrases, steps);
    printJson(Json{{"phrases", texts(phrases)},
                   {"steps", texts(steps)},
                   {"problem", problem ? json::fromQString(*problem) : Json()}});
    return 0;
}

[[maybe_unused]] const bool skillsRegistered =
    probe::registerProbeCommand("skills", &runSkills, {"--base", "--new", "--toggle", "--out"}, {"--dark"});
// Registered without options or flags; its input is entirely positional.
[[maybe_unused]] const bool formRegistered = probe::registerProbeCommand("skill-form", &runSkillForm);

}  // namespace
}  // namespace zivo::sheets_probe
