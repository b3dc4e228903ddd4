# Strings: a text built one character at a time, 10^6 appends.
# With a count argument the work runs that many times and the median time
# is printed; without one it runs once, as the script does.
import sys
import time


def work():
    s = ""
    for i in range(1, 1000001):
        s = s + chr(ord("a") + i % 26)
    return "length %d, starts %s, ends %s" % (len(s), s[:10], s[-10:])


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    print(result)
    if len(sys.argv) > 1:
        print("python3 %-10s %9.1f ms (median of %d)" % ("strings", 1000 * sorted(times)[runs // 2], runs))


main()
