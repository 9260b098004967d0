#!/usr/bin/env python3
"""Writes variants of the sample replies with long pages, for bench/window.sh,
made from the sample's own, one folder each under OUT_FOLDER:
  long      500 fiscal-entry documents, 100 branches (in the settings, the
            ERP's validation and their diagnosis), 99 tax values in the
            product detail and 500 critiques in the ICMS/IPI block C;
  taxes990  the same with 990 tax values in the product detail;
  prices    the same with 5,000 price returns;
  hostile   the same with a products page of 5,000 rows, past its size.
Usage: bench/long_pages.py SANDBOX_FOLDER OUT_FOLDER"""
import copy
import json
import os
import sys

sandbox, out = sys.argv[1], sys.argv[2]


def load(route):
    with open(os.path.join(sandbox, route), encoding="utf-8") as f:
        return json.load(f)


def save(variant, route, document):
    path = os.path.join(out, variant, route)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False)


def tax_details(values):
    """Rules of ten conditions each, of eleven values at most, `values` in all."""
    sample = load("GET/api/monitor/products/tax-details.json")
    rules = []
    left = values
    while left > 0:
        rule = copy.deepcopy(sample["rules"][len(rules) % 2])
        rule["description"] = "%s (%d)" % (rule["description"], len(rules) + 1)
        rule["conditions"] = []
        for c in range(10):
            count = min(11, left)
            if count == 0:
                break
            left -= count
            rule["conditions"].append({
                "scope": "Condicao %d da regra %d" % (c + 1, len(rules) + 1),
                "values": {"Valor %02d" % v: "CST %02d aliquota %.2f%%" % (v, 1.5 * v) for v in range(count)},
            })
        rules.append(rule)
    return {"rules": rules}


def repeated(samples, count, fields):
    """`count` copies of the samples in turn, the i-th with fields(i) over it."""
    copies = []
    for i in range(count):
        item = copy.deepcopy(samples[i % len(samples)])
        item.update(fields(i, item))
        copies.append(item)
    return copies


long_routes = {}

long_routes["GET/api/monitor/fiscal-entry/documents.json"] = repeated(
    load("GET/api/monitor/fiscal-entry/documents.json"), 500,
    lambda i, d: {"id": 10000 + i, "number": str(50000 + i), "accessKey": d["accessKey"][:-6] + "%06d" % i})

settings = load("GET/api/monitor/settings/current.json")
for step in settings["$reply"]["sequence"]:
    step["body"]["branches"] = repeated(
        step["body"]["branches"], 100,
        lambda i, _: {"branchId": str(1 + i), "branchName": "Loja %03d" % (1 + i), "tokenAlias": "loja-%03d" % (1 + i)})
long_routes["GET/api/monitor/settings/current.json"] = settings

# The branches themselves come with the ERP's validation.
validation = load("POST/api/monitor/bootstrap/validate.json")
validation["branches"] = repeated(
    validation["branches"], 100,
    lambda i, _: {"id": str(1 + i), "name": "Loja %03d" % (1 + i), "tradeName": "Loja %03d" % (1 + i),
                  "tokenAlias": "loja-%03d" % (1 + i)})
long_routes["POST/api/monitor/bootstrap/validate.json"] = validation

long_routes["GET/api/monitor/diagnostics/branches.json"] = repeated(
    load("GET/api/monitor/diagnostics/branches.json"), 100,
    lambda i, _: {"branchId": str(1 + i), "branchName": "Loja %03d" % (1 + i)})

long_routes["GET/api/monitor/products/tax-details.json"] = tax_details(99)

blocks = load("GET/api/sped/modules/icms-ipi/blocks.json")
for block in blocks:
    if block["code"] == "C":
        block["critiques"] = repeated(block["critiques"], 500, lambda i, c: {"id": "%s-%03d" % (c["id"], i)})
long_routes["GET/api/sped/modules/icms-ipi/blocks.json"] = blocks

many_returns = repeated(
    load("GET/api/monitor/pricing/price-returns.json"), 5000,
    lambda i, _: {"id": 1 + i, "productCode": str(70000 + i)})

hostile = load("GET/api/monitor/products/index.json")
hostile["products"] = repeated(hostile["products"], 5000, lambda i, _: {"code": str(200000 + i)})

variants = {
    "long": {},
    "taxes990": {"GET/api/monitor/products/tax-details.json": tax_details(990)},
    "prices": {"GET/api/monitor/pricing/price-returns.json": many_returns},
    "hostile": {"GET/api/monitor/products/index.json": hostile},
}
for variant, routes in variants.items():
    for route, document in {**long_routes, **routes}.items():
        save(variant, route, document)
