#include "filters/ParallelConvert.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hv {

namespace {

// Below this many pixels the helpers' wake-up costs more than they save.
constexpr long MinPixelsForHelpers = 64 * 1024;
// About this many pixels per chunk: small enough that a core slowed by other
// work takes fewer chunks and the others take the rest, large enough that
// each chunk's colour tables pay for themselves.
constexpr long PixelsPerChunk = 48 * 1024;

// One conversion shared out in chunks: whoever is free takes the next chunk.
struct TJob {
  std::function<void(int)> Run;  // converts chunk i
  int Chunks = 0;
  int MaxHelpers = 0;            // threads that may join besides the caller
  std::atomic<int> Next{0};
  int Joined = 0;                // guarded by the pool's mutex
  int Inside = 0;                // helpers still working; guarded too
  std::exception_ptr Error;      // the first failure; guarded too

  // Takes chunks until none is left.
  void Work(std::mutex& Lock) {
    for (int i = Next.fetch_add(1); i < Chunks; i = Next.fetch_add(1)) {
      try {
        Run(i);
      } catch (...) {
        const std::lock_guard<std::mutex> G(Lock);
        if (!Error) Error = std::current_exception();
      }
    }
  }
};

// Helper threads kept alive between conversions (one fewer than the cores:
// the calling thread works too). One conversion at a time uses them; a
// second caller meanwhile converts on its own thread.
class TPool {
 public:
  TPool() {
    const int Cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < Cores; ++i) {
      try {
        Threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers: the callers do more themselves
      }
    }
  }
  ~TPool() {
    {
      const std::lock_guard<std::mutex> G(Lock_);
      Stop_ = true;
    }
    Wake_.notify_all();
    for (std::thread& T : Threads_) T.join();
  }
  TPool(const TPool&) = delete;
  TPool& operator=(const TPool&) = delete;

  int Helpers() const { return static_cast<int>(Threads_.size()); }

  // Runs every chunk of Job, on this thread and on free helpers; returns
  // when all are done and no helper touches Job any more.
  void Run(TJob& Job) {
    bool Shared = false;
    if (Job.MaxHelpers > 0) {
      const std::lock_guard<std::mutex> G(Lock_);
      if (Current_ == nullptr) {
        Current_ = &Job;
        ++Generation_;
        Shared = true;
      }
    }
    if (Shared) Wake_.notify_all();
    Job.Work(Lock_);
    if (!Shared) return;
    std::unique_lock<std::mutex> G(Lock_);
    Current_ = nullptr;  // nobody joins any more
    Done_.wait(G, [&] { return Job.Inside == 0; });
  }

  std::mutex& Lock() { return Lock_; }

 private:
  void Serve() {
    std::unique_lock<std::mutex> G(Lock_);
    // The job last served, by number: a later job may sit at the same address.
    unsigned long Served = Generation_;
    for (;;) {
      Wake_.wait(G, [&] { return Stop_ || (Current_ != nullptr && Generation_ != Served); });
      if (Stop_) return;
      Served = Generation_;
      TJob& Job = *Current_;
      if (!CanJoin(Job)) continue;
      ++Job.Joined;
      ++Job.Inside;
      G.unlock();
      Job.Work(Lock_);
      G.lock();
      if (--Job.Inside == 0) Done_.notify_all();
    }
  }

  static bool CanJoin(const TJob& Job) {
    return Job.Joined < Job.MaxHelpers && Job.Next.load(std::memory_order_relaxed) < Job.Chunks;
  }

  std::mutex Lock_;
  std::condition_variable Wake_, Done_;
  TJob* Current_ = nullptr;
  unsigned long Generation_ = 0;
  bool Stop_ = false;
  std::vector<std::thread> Threads_;
};

TPool& Pool() {
  static TPool P;
  return P;
}

}  // namespace

void ConvertParallel(TCustomFilter& Filter, TConstBitmap24View Src, TBitmap24View Dst, int Threads) {
  if (!Src.SameSize(Dst)) throw std::invalid_argument("Convert: the destination bitmap differs in size from the source");
  if (Src.Empty()) return;
  const long Pixels = static_cast<long>(Src.Width()) * Src.Height();

  // Whole-picture statistics (the contrast filter's histograms) first, once.
  Filter.PrepareConvert(Src);
  const TCustomFilter& Prepared = Filter;
  if (Threads == 1 || Pixels < MinPixelsForHelpers) {
    Prepared.ConvertRows(Src, Dst, 0, Src.Height());
    return;
  }

  TPool& P = Pool();
  const int Rows = static_cast<int>(std::clamp<long>(PixelsPerChunk / std::max(1, Src.Width()), 1, Src.Height()));
  TJob Job;
  Job.Chunks = (Src.Height() + Rows - 1) / Rows;
  Job.MaxHelpers = Threads <= 0 ? P.Helpers() : std::min(Threads - 1, P.Helpers());
  Job.Run = [&](int Chunk) {
    const int First = Chunk * Rows;
    Prepared.ConvertRows(Src, Dst, First, std::min(First + Rows, Src.Height()));
  };
  P.Run(Job);
  if (Job.Error) std::rethrow_exception(Job.Error);
}

}  // namespace hv
