// Object store lookups over a document of 100,000 objects: Find by reference,
// a typed getter through a reference, and, for scale, the linear search by
// key that a plain ID list would do.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "pdf/kqClasses.h"
#include "pdf/kqPDFTypes.h"
#include "pdf/kqPDFUtils.h"

namespace {

// Document number shared by every stored object and every query, so each query can find its
// object.
constexpr int kDoc = 101;
constexpr int kObjects = 100000;

// Holds objects 1..kObjects, generation 0, each a dictionary whose /N is its number. It also holds
// 4096 references drawn with a fixed seed, so every run asks for the same objects, and numbers may
// repeat.
struct Document {
  TkqPDFObjectStore store;
  std::vector<std::unique_ptr<TkqPDFIndirectReference>> queries;  // random order

  Document() {
    for (int n = 1; n <= kObjects; ++n) {
      auto dict = std::make_unique<TkqPDFDictObject>();
      dict->AddInteger("/N", n);
      store.Add(std::make_unique<TkqPDFIndirectObject>(kDoc, std::move(dict), n, 0));
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, kObjects);
    for (int i = 0; i < 4096; ++i)
      queries.push_back(std::make_unique<TkqPDFIndirectReference>(kDoc, number(random), 0));
  }
};

const Document& TheDocument() {
  // Built once on first use, so the 100,000 insertions fall outside the timed loops.
  static const Document document;
  return document;
}

void BM_StoreFind(benchmark::State& state) {
  const Document& doc = TheDocument();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask 4095 cycles through all 4096 queries, which works only while the query count is a
    // power of two.
    benchmark::DoNotOptimize(doc.store.Find(doc.queries[i++ & 4095].get()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreFind);

void BM_StoreGetDictThroughReference(benchmark::State& state) {
  const Document& doc = TheDocument();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.store.GetDict(doc.queries[i++ & 4095].get()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetDictThroughReference);

void BM_StoreFillAndFree(benchmark::State& state) {
  for (auto _ : state) {
    // A store is made and destroyed in each iteration, so the time includes freeing all its
    // objects.
    TkqPDFObjectStore store;
    for (int n = 1; n <= kObjects; ++n) {
      store.Add(std::make_unique<TkqPDFIndirectObject>(kDoc, std::make_unique<TkqPDFIntegerObject>(n), n, 0));
    }
    benchmark::DoNotOptimize(store.Count());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_StoreFillAndFree)->Unit(benchmark::kMillisecond);

// For scale only: the linear search by key over the same number of objects.
void BM_LinearSearchByKey(benchmark::State& state) {
  const Document& doc = TheDocument();
  TkqObjectList<TkqPDFIndirectObject> list;
  for (int index = 0; index < doc.store.Count(); ++index) {
    TkqPDFIndirectObject* obj = doc.store.GetObject(index);
    // Keys are built and masked to 31 bits exactly as the lookups below do it, so each query's key
    // matches its object's entry. The list is filled outside the timed loop.
    list.Add(MakeObjectKey(obj->DocNumber, obj->ObjectNumber, obj->Generation) & 0x7FFFFFFF, obj);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const TkqPDFIndirectReference& ref = *doc.queries[i++ & 4095];
    benchmark::DoNotOptimize(list.IndexOf(MakeObjectKey(ref.DocNumber, ref.ObjectNumber, ref.Generation) & 0x7FFFFFFF));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinearSearchByKey)->Unit(benchmark::kMicrosecond);

}  // namespace
