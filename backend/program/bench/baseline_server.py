"""The speed baseline for scripts/load-bench: a thread-per-request server of
Python's standard library that opens one SQLite connection per request and
answers GET /state with the same snapshot as zivo-backend, from the same file.

    python3 baseline_server.py PORT DATABASE
"""
import http.server
import json
import sqlite3
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        db = sqlite3.connect(sys.argv[2])
        try:
            notes = [
                {"id": row[0], "title": row[1], "body": row[2]}
                for row in db.execute("SELECT id, title, body FROM notes ORDER BY id DESC")
            ]
            devices = {row[0]: bool(row[1]) for row in db.execute("SELECT name, active FROM devices")}
        finally:
            db.close()
        body = json.dumps({"notes": notes, "devices": devices}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
