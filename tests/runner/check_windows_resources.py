#!/usr/bin/env python3
"""The Windows resources, which this machine cannot build: the manifest must read as XML with the
execution level, DPI awareness and Windows 10 entry the program needs; the .ico made from the PNG
sources must hold the seven sizes; the version block must carry 0.1.8.10 and "0.1.8+10".

usage: check_windows_resources.py <source root> <scratch folder>
"""
import os
import struct
import subprocess
import sys
import xml.dom.minidom

root, scratch = sys.argv[1], sys.argv[2]
windows = os.path.join(root, "src", "runner", "windows")

doc = xml.dom.minidom.parse(os.path.join(windows, "vantrel.exe.manifest"))
level = doc.getElementsByTagName("requestedExecutionLevel")[0]
assert level.getAttribute("level") == "asInvoker", level.toxml()
assert level.getAttribute("uiAccess") == "false", level.toxml()
dpi = doc.getElementsByTagName("dpiAwareness")[0]
assert dpi.firstChild.data.strip() == "PerMonitorV2", dpi.toxml()
ids = [e.getAttribute("Id") for e in doc.getElementsByTagName("supportedOS")]
assert ids == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"], ids

sizes = [16, 24, 32, 48, 64, 128, 256]
pngs = [os.path.join(root, "assets", "icons", f"vantrel-{s}.png") for s in sizes]
ico = os.path.join(scratch, "vantrel-check.ico")
subprocess.run([sys.executable, os.path.join(windows, "make_ico.py"), ico] + pngs, check=True)
with open(ico, "rb") as f:
    data = f.read()
reserved, kind, count = struct.unpack("<HHH", data[:6])
assert (reserved, kind, count) == (0, 1, 7), (reserved, kind, count)
for i, size in enumerate(sizes):
    w, h, _, _, planes, bits, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i: 22 + 16 * i])
    assert (w or 256, h or 256, planes, bits) == (size, size, 1, 32), (i, w, h, planes, bits)
    with open(pngs[i], "rb") as f:
        assert data[offset:offset + length] == f.read(), f"image {size} differs from its PNG"

rc = open(os.path.join(windows, "vantrel.rc"), encoding="utf-8").read()
for needle in ["101 ICON", "FILEVERSION 0,1,8,10", "PRODUCTVERSION 0,1,8,10", '"040904e4"',
               '"FileVersion", "0.1.8+10"', '"ProductVersion", "0.1.8+10"', '"OriginalFilename", "vantrel.exe"',
               "VFT_APP", "VOS__WINDOWS32"]:
    assert needle in rc, needle
print("ok")
