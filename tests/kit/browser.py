"""Headless Chromium through selenium, and a small PNG reader for screenshots."""
import os
import shutil
import struct
import time
import zlib


def chrome():
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service

    options = Options()
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--window-size=1280,860", "--hide-scrollbars", "--enable-precise-memory-info"):
        options.add_argument(a)
    binary = shutil.which("chromium")
    if binary:
        options.binary_location = binary
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    d = webdriver.Chrome(service=Service(driver), options=options)
    d.set_script_timeout(120)
    # The page may read and write the clipboard, so that tests can read what a copy button copied.
    d.execute_cdp_cmd("Browser.grantPermissions", {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    return d


def open_page(d, url, timeout=10.0):
    """Loads `url` and waits until the page says it is ready."""
    d.get(url)
    wait_ready(d, timeout)


def wait_ready(d, timeout=10.0):
    end = time.monotonic() + timeout
    while d.execute_script("return document.body && document.body.dataset.ready") != "1":
        if time.monotonic() > end:
            raise TimeoutError("the page did not become ready")
        time.sleep(0.02)


def metrics(d):
    """The renderer's JS heap in use (after a garbage collection) and its DOM node count."""
    d.execute_cdp_cmd("HeapProfiler.enable", {})
    d.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    d.execute_cdp_cmd("Performance.enable", {})
    m = {e["name"]: e["value"] for e in d.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    return {"heap": m["JSHeapUsedSize"], "nodes": int(m["Nodes"]),
            "dom": d.execute_script("return document.getElementsByTagName('*').length")}


def distinct_colours(png, step=2):
    """The number of distinct RGB colours in a screenshot (every `step`-th pixel) and of dark pixels."""
    width, height, ch, rows = png_pixels(png)
    colours, dark = set(), 0
    for row in rows[::step]:
        for x in range(0, width * ch, step * ch):
            px = row[x:x + 3]
            colours.add(px)
            dark += sum(px) < 200
    return len(colours), dark


def browser_missing():
    """Why no browser test can run here, or None."""
    try:
        import selenium  # noqa: F401
    except ModuleNotFoundError:
        return "selenium is not installed"
    if not (shutil.which("chromedriver") or os.path.exists("/usr/bin/chromedriver")):
        return "chromedriver is not installed"
    return None


def png_pixels(data):
    """(width, height, channels, rows) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0
    ch = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * ch
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b = prev[i]
            c = prev[i - ch] if i >= ch else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, ch, rows
