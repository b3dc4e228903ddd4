# Calls: the naive recursive Fibonacci number of 27 (317,811 calls).
# With a count argument the work runs that many times and the median time
# is printed; without one it runs once, as the script does.
import sys
import time


def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


def work():
    return "fib(27) = %d" % fib(27)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    print(result)
    if len(sys.argv) > 1:
        print("python3 %-10s %9.1f ms (median of %d)" % ("fib", 1000 * sorted(times)[runs // 2], runs))


main()
