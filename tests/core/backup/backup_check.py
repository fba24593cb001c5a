#!/usr/bin/env python3
"""Backup files as outside tools see them.

  plain <file>               checks a plain backup; prints its company, exported_at and row counts as JSON
  decrypt <file> <password>  derives the key with `openssl kdf … PBKDF2`, decrypts with AESGCM, writes the plain bytes
  encrypt <file> <password>  protects a plain file the way the program does (hashlib + AESGCM), writes the envelope

Exits 1 with the reason on stderr when a check fails.
"""
import base64
import binascii
import json
import os
import re
import subprocess
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

TABLES = [
    "users", "settings", "sequences", "audit_log", "categories", "products", "stock_movements", "parties",
    "documents", "document_lines", "payments", "batches", "dining_tables", "orders", "order_items", "jobs",
    "cash_sessions", "cash_movements", "expenses", "vouchers", "product_barcodes", "price_history",
    "money_accounts", "money_transfers", "employees", "job_parts", "reservations", "attendance", "bill_items",
]


def fail(reason):
    sys.stderr.write(reason + "\n")
    sys.exit(1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def plain(path):
    raw = read(path)
    if raw.startswith(b"\xef\xbb\xbf"):
        fail("byte-order mark")
    text = raw.decode("utf-8", errors="strict")
    obj = json.loads(text)
    if list(obj.keys()) != ["format", "schema", "exported_at", "company", "tables"]:
        fail("keys: %r" % list(obj.keys()))
    if obj["format"] != "vantrel-backup" or obj["schema"] != 17 or type(obj["schema"]) is not int:
        fail("format or schema: %r %r" % (obj["format"], obj["schema"]))
    if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+Z", obj["exported_at"]):
        fail("exported_at: %r" % obj["exported_at"])
    if list(obj["tables"].keys()) != TABLES:
        fail("tables: %r" % list(obj["tables"].keys()))
    # Compact: the text is exactly what the most compact dump of the same object gives.
    if json.dumps(obj, separators=(",", ":"), ensure_ascii=False) != text:
        fail("not the compact form of its own content")
    counts = {name: len(rows) for name, rows in obj["tables"].items()}
    print(json.dumps({"company": obj["company"], "exported_at": obj["exported_at"], "counts": counts}))


def b64(envelope, key):
    value = envelope[key]
    if len(value) % 4 != 0:
        fail("%s is not padded Base64" % key)
    try:
        return base64.b64decode(value, validate=True)
    except binascii.Error as e:
        fail("%s: %s" % (key, e))


def decrypt(path, password):
    envelope = json.loads(read(path).decode("utf-8"))
    if list(envelope.keys()) != ["format", "salt", "nonce", "mac", "data"]:
        fail("keys: %r" % list(envelope.keys()))
    if envelope["format"] != "vantrel-backup-encrypted":
        fail("format: %r" % envelope["format"])
    salt, nonce, mac, data = (b64(envelope, k) for k in ("salt", "nonce", "mac", "data"))
    if len(salt) != 24 or len(nonce) != 12 or len(mac) != 16:
        fail("sizes: salt %d, nonce %d, mac %d" % (len(salt), len(nonce), len(mac)))
    kdf = subprocess.run(
        ["openssl", "kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt", "pass:" + password,
         "-kdfopt", "hexsalt:" + salt.hex(), "-kdfopt", "iter:100000", "PBKDF2"],
        capture_output=True, text=True, check=True)
    key = bytes.fromhex(kdf.stdout.strip().replace(":", ""))
    sys.stdout.buffer.write(AESGCM(key).decrypt(nonce, data + mac, None))


def encrypt(path, password):
    import hashlib
    salt = os.urandom(24)
    nonce = os.urandom(12)
    key = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 100000, 32)
    sealed = AESGCM(key).encrypt(nonce, read(path), None)
    out = {
        "format": "vantrel-backup-encrypted",
        "salt": base64.b64encode(salt).decode(),
        "nonce": base64.b64encode(nonce).decode(),
        "mac": base64.b64encode(sealed[-16:]).decode(),
        "data": base64.b64encode(sealed[:-16]).decode(),
    }
    sys.stdout.write(json.dumps(out, separators=(",", ":")))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "plain":
        plain(sys.argv[2])
    elif command == "decrypt":
        decrypt(sys.argv[2], sys.argv[3])
    elif command == "encrypt":
        encrypt(sys.argv[2], sys.argv[3])
    else:
        fail("unknown command " + command)
