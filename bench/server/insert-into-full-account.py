#!/usr/bin/env python3
"""Inserts into an account that already holds FILL entries, one row per request, on two
builds of velandra-server run one after the other (SQLite, a throw-away data folder each):
the per-insert wall time and the server's CPU time, and the second build's over the first's.
Usage: bench/server/insert-into-full-account.py REFERENCE_BINARY BINARY [FILL [INSERTS]]
(FILL 99000 and INSERTS 300 by default; a FILL of 100 shows a small vault)."""
import glob, http.client, json, os, re, shutil, subprocess, sys, tempfile, time

ROW = {'username': 'u', 'provider': 'v3:600000:' + 'A' * 24 + ':' + 'B' * 44 + ':' + 'C' * 44, 'password': 'v3:x'}


def cpu_seconds(pid):
    fields = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def measure(binary, fill, inserts):
    data = tempfile.mkdtemp()
    server = subprocess.Popen([binary, '--listen', '127.0.0.1:0', '--data-dir', data, '--password-hash-cost',
                               'minimal', '--auth-rate-limit', '1000000'],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = next(int(m.group(1)) for line in server.stdout
                    for m in [re.search(r'http://127\.0\.0\.1:(\d+)', line)] if m)
        key = open(os.path.join(data, 'publishable-key')).readline().strip()
        connection = http.client.HTTPConnection('127.0.0.1', port)

        def call(path, body, token=None):
            headers = {'apikey': key, 'Content-Type': 'application/json'}
            if token:
                headers['Authorization'] = 'Bearer ' + token
            connection.request('POST', path, json.dumps(body), headers)
            answer = connection.getresponse()
            return answer.status, answer.read()

        call('/auth/v1/signup', {'email': 'bench@example.org', 'password': 'bench password'})
        mail = open(glob.glob(os.path.join(data, 'outbox', '*.eml'))[0]).read().replace('\r', '')
        code = re.findall(r': (\d{6})$', mail, re.M)[-1]
        token = json.loads(call('/auth/v1/verify', {'type': 'signup', 'email': 'bench@example.org',
                                                    'token': code})[1])['access_token']
        for start in range(0, fill, 1000):
            assert call('/rest/v1/passwords', [ROW] * min(1000, fill - start), token)[0] == 201
        started, cpu = time.perf_counter(), cpu_seconds(server.pid)
        for _ in range(inserts):
            assert call('/rest/v1/passwords', ROW, token)[0] == 201
        return ((time.perf_counter() - started) / inserts * 1e6, (cpu_seconds(server.pid) - cpu) / inserts * 1e6)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(data, ignore_errors=True)


reference, binary = sys.argv[1], sys.argv[2]
fill = int(sys.argv[3]) if len(sys.argv) > 3 else 99000
inserts = int(sys.argv[4]) if len(sys.argv) > 4 else 300
figures = {}
for name, path in (('reference', reference), ('measured', binary), ('reference', reference), ('measured', binary)):
    wall, cpu = measure(path, fill, inserts)
    figures.setdefault(name, []).append(cpu)
    print('%-9s %d entries: %6.0f us wall, %6.0f us server CPU per insert' % (name, fill, wall, cpu))
print('server CPU per insert, measured over reference: %.2fx' % (min(figures['measured']) / min(figures['reference'])))
