#!/usr/bin/env python3
"""Finds a co_await whose operand writes a temporary that g++ 12 mishandles.

g++ 12 destroys some temporaries of a co_await expression twice across the
suspension: a lambda's closure (its captures are freed while the awaited
coroutine still reads them) and an object built from a braced list (an
aggregate such as a designated initialiser frees its members twice); an
object built by a constructor call is destroyed once. Such a
temporary is named as a local first and the local is handed over. The check
reads the operand of each co_await (up to the end of its statement, or of the
bracket it stands in) and reports:

- a lambda written in it that captures something (one that captures nothing
  holds nothing to free);
- a braced list written in it (`Type{...}`, `{...}` as an argument, `{}`);
- a call of runInThread, whose callable is taken by value: its task is named
  and the named task awaited, as runInThread asks.

    tools/check_await_temporaries.py [file or folder ...]   (src/ by default)

Exits 1 when it finds one, with the file and line of each.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# What may follow a lambda's capture list.
AFTER_CAPTURE = re.compile(r"\s*(\(|\{|<|mutable\b|constexpr\b|noexcept\b|->)")
# A capture list opens where an operand may start, never after a name, a
# closing bracket or a literal (a subscript).
LAMBDA_BEFORE = set("(,={?:!&|+-*/%<>^~;")
OPERAND_KEYWORDS = {"return", "co_return", "co_await", "co_yield", "throw"}


def blank_comments_and_literals(text):
    """The text with comments and string or character literals turned into
    blanks, newlines kept, so that offsets and line numbers stay."""
    out = list(text)
    i, n = 0, len(text)

    def blank(start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            blank(i + 1, end)
            i = end
        elif c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            k = i + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            blank(i + 1, min(k, n))
            i = k + 1
        else:
            i += 1
    return "".join(out)


def operand_end(text, start):
    """Where the operand that begins at `start` ends: a `;` or `,` outside
    brackets, or the bracket that closes around it."""
    depth = 0
    i, n = start, len(text)
    while i < n:
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return i
            depth -= 1
        elif c in ";," and depth == 0:
            return i
        i += 1
    return n


def previous_token(text, index, floor):
    """The last non-blank character before `index` (not before `floor`), and
    the word it ends, if any."""
    k = index - 1
    while k >= floor and text[k].isspace():
        k -= 1
    if k < floor:
        return "", ""
    end = k + 1
    while k >= floor and (text[k].isalnum() or text[k] == "_"):
        k -= 1
    return text[end - 1], text[k + 1:end]


def matching(text, index, limit):
    """The index just past the bracket that closes the one at `index`."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = []
    i = index
    while i < limit:
        c = text[i]
        if c in pairs:
            stack.append(pairs[c])
        elif stack and c == stack[-1]:
            stack.pop()
            if not stack:
                return i + 1
        i += 1
    return limit


def findings_in_operand(text, start, end):
    """The kinds of temporary written between `start` and `end`."""
    found = []
    i = start
    while i < end:
        c = text[i]
        if c == "[" and not text.startswith("[[", i):
            last, word = previous_token(text, i, start)
            at_start = last == ""
            if at_start or last in LAMBDA_BEFORE or word in OPERAND_KEYWORDS:
                close = matching(text, i, end)
                if AFTER_CAPTURE.match(text, close):
                    # A lambda that captures nothing holds nothing to free.
                    if text[i + 1:close - 1].strip():
                        found.append((i, "uma lambda"))
                    # The lambda's own body is not looked into.
                    brace = text.find("{", close, end)
                    i = matching(text, brace, end) if brace >= 0 else end
                    continue
        elif c == "{":
            found.append((i, "uma lista entre chaves (objeto temporario)"))
            i = matching(text, i, end)
            continue
        elif text.startswith("runInThread", i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            rest = text[i + len("runInThread"):end].lstrip()
            if rest.startswith("(") or rest.startswith("<"):
                found.append((i, "runInThread (a funcao vai por valor: nomeie a tarefa)"))
        i += 1
    return found


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = blank_comments_and_literals(handle.read())
    problems = []
    for match in re.finditer(r"\bco_await\b", text):
        start = match.end()
        end = operand_end(text, start)
        for index, kind in findings_in_operand(text, start, end):
            line = text.count("\n", 0, match.start()) + 1
            problems.append((path, line, kind))
    return problems


def source_files(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for folder, _, names in os.walk(argument):
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.join(folder, name)
        else:
            yield argument


def main(arguments):
    if not arguments:
        arguments = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")]
    problems = []
    checked = 0
    for path in sorted(source_files(arguments)):
        checked += 1
        problems.extend(check_file(path))
    for path, line, kind in problems:
        print(f"{os.path.relpath(path)}:{line}: co_await com {kind} na expressao; "
              "de um nome local antes do co_await.", file=sys.stderr)
    if problems:
        print(f"{len(problems)} co_await com temporario na expressao (acima).", file=sys.stderr)
        return 1
    print(f"{checked} arquivos sem temporario dentro de co_await.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
