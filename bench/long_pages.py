#!/usr/bin/env python3
"""Writes a variant of the sample replies with long pages, for bench/window.sh:
500 fiscal-entry documents and 100 branches, made from the sample's own.
Usage: bench/long_pages.py SANDBOX_FOLDER OUT_FOLDER"""
import copy
import json
import os
import sys

sandbox, out = sys.argv[1], sys.argv[2]


def load(route):
    with open(os.path.join(sandbox, route), encoding="utf-8") as f:
        return json.load(f)


def save(route, document):
    path = os.path.join(out, route)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False)


documents = load("GET/api/monitor/fiscal-entry/documents.json")
long_queue = []
for i in range(500):
    document = copy.deepcopy(documents[i % len(documents)])
    document["id"] = 10000 + i
    document["number"] = str(50000 + i)
    document["accessKey"] = document["accessKey"][:-6] + "%06d" % i
    long_queue.append(document)
save("GET/api/monitor/fiscal-entry/documents.json", long_queue)

settings = load("GET/api/monitor/settings/current.json")
for step in settings["$reply"]["sequence"]:
    branches = step["body"]["branches"]
    many = []
    for i in range(100):
        branch = copy.deepcopy(branches[i % len(branches)])
        branch["branchId"] = str(1 + i)
        branch["branchName"] = "Loja %03d" % (1 + i)
        branch["tokenAlias"] = "loja-%03d" % (1 + i)
        many.append(branch)
    step["body"]["branches"] = many
save("GET/api/monitor/settings/current.json", settings)
