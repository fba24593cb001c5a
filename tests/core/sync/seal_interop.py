"""The other side of the sealed-message tests, written with Python's cryptography package.

  seal_interop.py check CODE   stdin: a sealed text, a line feed, the expected object as JSON.
                               Opens the text and exits 0 when its plaintext is exactly the
                               compact dump of the object; otherwise prints both and exits 1.
  seal_interop.py seal CODE    stdin: a JSON object. Prints it sealed.
"""
import base64
import hashlib
import json
import os
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM


def key(code):
    return hashlib.pbkdf2_hmac("sha256", code.strip().upper().encode(), b"vantrel-sync-v1", 20000)


def compact(obj):
    return json.dumps(obj, separators=(",", ":"), ensure_ascii=False).encode()


def main():
    action, code = sys.argv[1], sys.argv[2]
    data = sys.stdin.buffer.read().decode("utf-8")
    if action == "check":
        sealed, expected = data.split("\n", 1)
        raw = base64.b64decode(sealed.strip(), validate=True)
        plain = AESGCM(key(code)).decrypt(raw[:12], raw[12:], None)
        want = compact(json.loads(expected))
        if plain != want:
            sys.stdout.write("got:  %r\nwant: %r\n" % (plain, want))
            return 1
        return 0
    if action == "seal":
        nonce = os.urandom(12)
        raw = nonce + AESGCM(key(code)).encrypt(nonce, compact(json.loads(data)), None)
        sys.stdout.write(base64.b64encode(raw).decode())
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
