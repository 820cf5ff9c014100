"""The typed stub next to the module matches the signatures the binding generates.

stubtest cannot read the parameters of the module's native functions, so this
compares, member by member, the stub's parameter names, positional-only
parameters, defaults, kinds of argument and return types with the signature
line that the binding writes into each callable's __doc__.
"""
import ast
import os
import re

import pytest

import velmora

STUB = os.path.join(os.path.dirname(velmora.__file__), "velmora.pyi")
CLASSES = ["SampledRecording", "Offset3", "SampledPattern", "PatternLibrary"]
FUNCTIONS = ["sample", "catalogue", "bounce", "sway", "circle", "figure_eight", "step_touch", "box_step",
             "helix", "clay_background", "single_stroke_roll", "double_stroke_roll", "multiple_bounce_roll",
             "single_paradiddle", "flam", "drag", "five_stroke_roll"]
# What the binding writes for each kind of parameter, and the stub's name for it.
KINDS = {
    "str": "_Text",
    "typing.SupportsInt | typing.SupportsIndex": "_Pip",    # converting pip
    "int": "_StrictPip",                                     # no-conversion pip
    "typing.SupportsFloat | typing.SupportsIndex": "_Double",
}


def split_top(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        depth += ch in "[(" and 1 or 0
        depth -= ch in "])" and 1 or 0
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    return parts + ([cur.strip()] if cur.strip() else [])


def runtime_signature(obj, name):
    line = obj.__doc__.splitlines()[0]
    m = re.fullmatch(re.escape(name) + r"\((.*)\) -> (.*)", line)
    assert m, line
    params = []
    for p in split_top(m.group(1)):
        pname, rest = p.split(": ", 1)
        ptype, _, default = rest.partition(" = ")
        params.append((pname, ptype, default or None))
    return params[1:] if params and params[0][0] == "self" else params, m.group(2)


@pytest.fixture(scope="module")
def stub():
    with open(STUB, encoding="utf-8") as f:
        tree = ast.parse(f.read())
    out = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            out[node.name] = node
        elif isinstance(node, ast.ClassDef):
            out[node.name] = node
            for item in node.body:
                if isinstance(item, ast.FunctionDef):
                    out[node.name + "." + item.name] = item
    return out


def cases():
    for f in FUNCTIONS:
        yield f, getattr(velmora, f), f
    for c in CLASSES:
        for member, value in vars(getattr(velmora, c)).items():
            if member.startswith("_") and member != "__init__" or isinstance(value, property):
                continue
            if c == "Offset3" and member == "__init__":
                continue   # no constructor: nothing generated
            yield f"{c}.{member}", value, member


@pytest.mark.parametrize("path, obj, name", list(cases()), ids=lambda v: v if isinstance(v, str) else "")
def test_signature_matches(stub, path, obj, name):
    params, returns = runtime_signature(obj, name)
    node = stub[path]
    args = node.args
    stub_params = [a for a in args.posonlyargs + args.args if a.arg != "self"]
    positional_only = {a.arg for a in args.posonlyargs}
    assert len(stub_params) == len(params)
    defaults = [None] * (len(stub_params) - len(args.defaults)) + [ast.literal_eval(d) for d in args.defaults]
    for (rname, rtype, rdefault), sparam, sdefault in zip(params, stub_params, defaults):
        if re.fullmatch(r"arg\d+", rname):
            assert sparam.arg in positional_only        # no keyword name at run time
        else:
            assert sparam.arg == rname and sparam.arg not in positional_only
        assert sdefault == (ast.literal_eval(rdefault) if rdefault is not None else None)
        annotation = ast.unparse(sparam.annotation)
        if rtype in KINDS:
            assert annotation == KINDS[rtype], (rname, rtype)
        else:
            assert "Sequence" in rtype and annotation.startswith("_Sequence["), (rname, rtype)
    stub_returns = ast.unparse(node.returns)
    if returns == "list":
        assert stub_returns == "list[_CatalogueEntry]"
    else:
        assert stub_returns == returns.replace("velmora.", "")


@pytest.mark.parametrize("cls", CLASSES)
def test_properties_and_docstrings(stub, cls):
    node = stub[cls]
    assert ast.get_docstring(node)
    for member, value in vars(getattr(velmora, cls)).items():
        if isinstance(value, property):
            fn = stub[f"{cls}.{member}"]
            assert [ast.unparse(d) for d in fn.decorator_list] == ["property"]
            assert ast.unparse(fn.returns) == value.fget.__doc__.strip().rsplit("-> ", 1)[1]
    for item in node.body:
        if isinstance(item, ast.FunctionDef):
            assert ast.get_docstring(item), f"{cls}.{item.name}"


def test_every_function_has_a_docstring(stub):
    for f in FUNCTIONS:
        assert ast.get_docstring(stub[f]), f
    # the rudiments' one-line docstrings start with their catalogue descriptions
    for e in velmora.catalogue()[:15]:
        assert ast.get_docstring(stub[e["name"]]).startswith(e["description"] + " (")


# Each line marked "error" must be refused by mypy --strict against the stub; the others must pass.
SNIPPET = '''\
import velmora


class Index:
    def __index__(self) -> int:
        return 3


pip = 2.0
pattern = velmora.SampledPattern("own", "", [(0.0, 0.0, 0.0)])
library = velmora.PatternLibrary([pattern])
velmora.sample("bounce", 2.0)  # error
velmora.sample("bounce", pip)  # error
velmora.sample(name="bounce", pip_count=0.5)  # error
velmora.bounce(2.5)  # error
velmora.helix(float(3))  # error
pattern.sample(1.0)  # error
library.sample("own", 1.5)  # error
velmora.SampledRecording("take", ["pan"], [[0.0]], 120.0, start_pip=1.0)  # error
velmora.SampledRecording("take", ["pan"], [[0.0]], 120.0).sample(0.0)  # error
velmora.sample("bounce", 2)
velmora.sample("bounce", Index())
velmora.bounce(-1)
velmora.sample("bounce", True)  # bool is an int to mypy, and the pip 1 to the module
pattern.sample(3)
library.sample("own", 4)
velmora.SampledRecording("take", ["pan"], [[0.0]], 120, start_pip=7).sample(7)
'''


def test_no_float_pip_passes_mypy_strict(tmp_path):
    import shutil
    import subprocess
    import sys

    # The very stub that sits next to the module, alone on mypy's path.
    stubs = tmp_path / "stubs"
    stubs.mkdir()
    shutil.copy(STUB, stubs / "velmora.pyi")
    (tmp_path / "snippet.py").write_text(SNIPPET, encoding="utf-8")
    env = dict(os.environ, MYPYPATH=str(stubs))
    run = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir",
                          str(tmp_path / "cache"), "snippet.py"], cwd=tmp_path, env=env,
                         capture_output=True, text=True)
    errors = sorted({int(m.group(1)) for m in re.finditer(r"^snippet\.py:(\d+): error:", run.stdout, re.M)})
    want = [n for n, line in enumerate(SNIPPET.splitlines(), 1) if line.endswith("# error")]
    assert errors == want, run.stdout[-2000:]
    assert all("SupportsIndex" in line for line in run.stdout.splitlines() if ": error:" in line), run.stdout[-2000:]
