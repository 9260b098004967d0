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


long_routes = {}

documents = load("GET/api/monitor/fiscal-entry/documents.json")
long_queue = []
for i in range(500):
    document = copy.deepcopy(documents[i % len(documents)])
    document["id"] = 10000 + i
    document["number"] = str(50000 + i)
    document["accessKey"] = document["accessKey"][:-6] + "%06d" % i
    long_queue.append(document)
long_routes["GET/api/monitor/fiscal-entry/documents.json"] = long_queue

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
long_routes["GET/api/monitor/settings/current.json"] = settings

# The branches themselves come with the ERP's validation.
validation = load("POST/api/monitor/bootstrap/validate.json")
validated = []
for i in range(100):
    branch = copy.deepcopy(validation["branches"][i % len(validation["branches"])])
    branch["id"] = str(1 + i)
    branch["name"] = branch["tradeName"] = "Loja %03d" % (1 + i)
    branch["tokenAlias"] = "loja-%03d" % (1 + i)
    validated.append(branch)
validation["branches"] = validated
long_routes["POST/api/monitor/bootstrap/validate.json"] = validation

diagnosed = load("GET/api/monitor/diagnostics/branches.json")
many_diagnosed = []
for i in range(100):
    branch = copy.deepcopy(diagnosed[i % len(diagnosed)])
    branch["branchId"] = str(1 + i)
    branch["branchName"] = "Loja %03d" % (1 + i)
    many_diagnosed.append(branch)
long_routes["GET/api/monitor/diagnostics/branches.json"] = many_diagnosed

long_routes["GET/api/monitor/products/tax-details.json"] = tax_details(99)

blocks = load("GET/api/sped/modules/icms-ipi/blocks.json")
for block in blocks:
    if block["code"] == "C":
        sample_critiques = block["critiques"]
        block["critiques"] = []
        for i in range(500):
            critique = copy.deepcopy(sample_critiques[i % len(sample_critiques)])
            critique["id"] = "%s-%03d" % (critique["id"], i)
            block["critiques"].append(critique)
long_routes["GET/api/sped/modules/icms-ipi/blocks.json"] = blocks

returns = load("GET/api/monitor/pricing/price-returns.json")
many_returns = []
for i in range(5000):
    price_return = copy.deepcopy(returns[i % len(returns)])
    price_return["id"] = 1 + i
    price_return["productCode"] = str(70000 + i)
    many_returns.append(price_return)

index = load("GET/api/monitor/products/index.json")
hostile = copy.deepcopy(index)
hostile["products"] = []
for i in range(5000):
    product = copy.deepcopy(index["products"][i % len(index["products"])])
    product["code"] = str(200000 + i)
    hostile["products"].append(product)

variants = {
    "long": {},
    "taxes990": {"GET/api/monitor/products/tax-details.json": tax_details(990)},
    "prices": {"GET/api/monitor/pricing/price-returns.json": many_returns},
    "hostile": {"GET/api/monitor/products/index.json": hostile},
}
for variant, routes in variants.items():
    for route, document in {**long_routes, **routes}.items():
        save(variant, route, document)
