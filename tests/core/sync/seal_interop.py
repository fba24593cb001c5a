"""The other side of the sealed-message tests, written with Python's cryptography package.

  seal_interop.py check CODE   stdin: a sealed text, a line feed, the expected object as JSON.
                               Opens the text and exits 0 when its plaintext is exactly the
                               compact dump of the object; otherwise prints both and exits 1.
  seal_interop.py seal CODE    stdin: a JSON object. Prints it sealed.
  seal_interop.py exchange CODE URL
                               stdin: a JSON object. POSTs it sealed to URL as a client would and
                               prints the status, the content type and, for a 200, the opened
                               answer exactly as its bytes are (else the body as received).
  seal_interop.py shopid CODE  Prints the relay's shop id of a shop code.
"""
import base64
import hashlib
import json
import os
import re
import sys
import urllib.error
import urllib.request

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
    if action == "exchange":
        nonce = os.urandom(12)
        raw = nonce + AESGCM(key(code)).encrypt(nonce, compact(json.loads(data)), None)
        request = urllib.request.Request(sys.argv[3], data=base64.b64encode(raw), method="POST",
                                         headers={"Content-Type": "text/plain; charset=utf-8"})
        direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))  # loopback: no proxy
        try:
            with direct.open(request, timeout=20) as answer:
                status, ctype, body = answer.status, answer.headers.get("Content-Type", ""), answer.read()
        except urllib.error.HTTPError as error:
            status, ctype, body = error.code, error.headers.get("Content-Type", ""), error.read()
        if status == 200:
            sealed = base64.b64decode(body.decode("utf-8").strip(), validate=True)
            body = AESGCM(key(code)).decrypt(sealed[:12], sealed[12:], None)
        sys.stdout.buffer.write(b"%d\n%s\n%s" % (status, ctype.encode(), body))
        return 0
    if action == "shopid":
        normal = re.sub("[^A-Z0-9]", "", code.upper())
        sys.stdout.write(hashlib.pbkdf2_hmac("sha256", normal.encode(), b"vantrel-shop:", 20000, 16).hex())
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
