"""One text entry, focused, in a window of the toolkit named (tk or gtk),
its text written to OUT after every change: what desktop control types into.
Ctrl+A selects the whole text in both, so a test can empty it with keys.
  entry_app.py tk|gtk OUT"""
import sys


def save(out, text):
    with open(out + ".part", "w", encoding="utf-8") as f:
        f.write(text)
    # Whole or not at all, as the reader polls it.
    import os
    os.replace(out + ".part", out)


def tk(out):
    import tkinter
    root = tkinter.Tk(className="ZivoTableTk")
    text = tkinter.StringVar()
    text.trace_add("write", lambda *_: save(out, text.get()))
    save(out, "")
    field = tkinter.Entry(root, textvariable=text, width=60)
    field.pack()

    def select_all(_):
        field.selection_range(0, "end")
        field.icursor("end")
        return "break"

    field.bind("<Control-a>", select_all)
    field.focus_set()
    root.mainloop()


def gtk(out):
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk
    GLib.set_prgname("zivo-table-gtk")
    window = Gtk.Window(title="Zivo Table GTK")
    field = Gtk.Entry()
    field.set_width_chars(60)
    field.connect("changed", lambda entry: save(out, entry.get_text()))
    save(out, "")
    window.add(field)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    field.grab_focus()
    Gtk.main()


if __name__ == "__main__":
    {"tk": tk, "gtk": gtk}[sys.argv[1]](sys.argv[2])
