"""The sdist and the repaired wheel hold what a package index and a user expect.

Run by tests/run_package.sh in a fresh environment where the repaired wheel
is installed, with VELMORA_SDIST and VELMORA_WHEEL naming the two archives.
"""
import email.parser
import email.policy
import importlib.metadata
import os
import re
import tarfile
import zipfile

import pytest

SDIST = os.environ.get("VELMORA_SDIST", "")
WHEEL = os.environ.get("VELMORA_WHEEL", "")

pytestmark = pytest.mark.skipif(not (SDIST and WHEEL), reason="needs VELMORA_SDIST and VELMORA_WHEEL")


def metadata(text):
    return email.parser.Parser(policy=email.policy.compat32).parsestr(text)


@pytest.fixture(scope="module")
def sdist():
    with tarfile.open(SDIST) as t:
        names = t.getnames()
        top = names[0].split("/")[0]
        files = {n[len(top) + 1:]: n for n in names if "/" in n}

        def read(path):
            f = t.extractfile(files[path])
            assert f is not None
            return f.read().decode()

        yield set(files), read


@pytest.fixture(scope="module")
def wheel():
    with zipfile.ZipFile(WHEEL) as z:
        names = set(z.namelist())
        yield names, lambda path: z.read(path).decode()


def cmake_version(read):
    m = re.search(r"project\(velmora VERSION ([0-9.]+)", read("CMakeLists.txt"))
    assert m
    return m.group(1)


def test_sdist_holds_the_sources_the_build_and_the_tests_need(sdist):
    files, read = sdist
    for needed in ["LICENSE", "README.md", "pyproject.toml", "CMakeLists.txt", "PKG-INFO",
                   "src/python/velmora.pyi", "python/velmora_kit/__init__.py",
                   "tools/generate/beat/scores/README.md", "tests/python/test_table_digest.py"]:
        assert needed in files, needed
    assert any(f.startswith("tools/generate/beat/scores/") and f.endswith(".txt") for f in files)
    assert not any(f.startswith(("build/", ".ci/", ".git/")) for f in files)
    assert not any(f.startswith("generated/") or "/generated/" in f for f in files), "tables are build outputs"


@pytest.mark.parametrize("where", ["sdist", "wheel"])
def test_metadata_names_the_licence_the_version_and_what_it_is(where, sdist, wheel):
    files, read = sdist
    if where == "sdist":
        meta = metadata(read("PKG-INFO"))
    else:
        names, wread = wheel
        info = next(n for n in names if n.endswith(".dist-info/METADATA"))
        meta = metadata(wread(info))
        dist_info = info.rsplit("/", 1)[0]
        assert f"{dist_info}/licenses/LICENSE" in names
        assert wread(f"{dist_info}/licenses/LICENSE") == read("LICENSE")
    assert meta["Name"] == "velmora"
    assert meta["Version"] == cmake_version(read)
    assert meta["License-Expression"] == "MIT"
    assert meta.get_all("License-File") == ["LICENSE"]
    assert "MIT License" in read("LICENSE")
    classifiers = set(meta.get_all("Classifier") or [])
    for c in ["Typing :: Typed", "Operating System :: POSIX :: Linux",
              "Programming Language :: Python :: 3.11", "Programming Language :: C++"]:
        assert c in classifiers, c
    assert meta["Requires-Python"] == ">=3.9"
    description = meta.get_payload()
    assert meta["Description-Content-Type"] == "text/markdown"
    assert description.startswith("# velmora")
    # A package index page cannot reach a file of the repository.
    assert "docs/gallery.png" not in description and "![" not in description
    assert "## Set-up" in description


def test_wheel_is_a_repaired_manylinux_wheel_with_module_stub_and_kit(wheel):
    names, read = wheel
    assert re.search(r"-cp3\d+-cp3\d+-manylinux_2_\d+_[a-z0-9_]+\.whl$", os.path.basename(WHEEL)), WHEEL
    assert any(re.fullmatch(r"velmora\.cpython-3\d+-[^/]+\.so", n) for n in names)
    assert any(re.fullmatch(r"velmora_kit/_native\.cpython-3\d+-[^/]+\.so", n) for n in names)
    for needed in ["velmora.pyi", "velmora-stubs/__init__.pyi", "velmora_kit/py.typed",
                   "velmora_kit/__init__.py", "velmora_kit/_version.py"]:
        assert needed in names, needed
    assert read("velmora.pyi") == read("velmora-stubs/__init__.pyi")
    assert not any(n.endswith(".in") for n in names)


def test_wheel_holds_every_file_of_the_kit_the_sdist_has(sdist, wheel):
    # Data files too (the gallery's page, its family notes): the installed gallery reads them.
    files, _ = sdist
    names, _ = wheel
    kit = {f[len("python/"):] for f in files
           if f.startswith("python/velmora_kit/") and not f.endswith((".in", "/")) and "__pycache__" not in f}
    assert any(f.startswith("velmora_kit/gallery_page/") for f in kit), sorted(kit)
    missing = sorted(kit - names)
    assert not missing, f"in the sdist's kit but not in the wheel: {missing}"


def test_installed_gallery_builds_its_page_from_the_package_files():
    from velmora_kit import gallery

    page = gallery.build_page()
    assert page.startswith("<!DOCTYPE html>"), page[:80]
    assert "velmora" in page and "<script>" in page


def test_installed_kit_reports_the_package_version(sdist):
    import velmora_kit

    _, read = sdist
    assert velmora_kit.__version__ == importlib.metadata.version("velmora") == cmake_version(read)
