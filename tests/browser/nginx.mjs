// A real nginx on a free loopback port, serving one folder as most servers
// do out of the box: Debian's MIME types and no charset in Content-Type. It
// runs in the foreground with its own configuration, pid, logs and temporary
// folders, so it touches nothing under /etc or /var.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const NGINX = process.env.NGINX ?? '/usr/sbin/nginx';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function config(dir, root, port) {
  const q = (p) => JSON.stringify(p);  // nginx reads a double-quoted string alike
  return `daemon off;
master_process off;
pid ${q(path.join(dir, 'nginx.pid'))};
error_log ${q(path.join(dir, 'error.log'))} warn;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log ${q(path.join(dir, 'access.log'))};
  client_body_temp_path ${q(path.join(dir, 'client_body'))};
  proxy_temp_path ${q(path.join(dir, 'proxy'))};
  fastcgi_temp_path ${q(path.join(dir, 'fastcgi'))};
  uwsgi_temp_path ${q(path.join(dir, 'uwsgi'))};
  scgi_temp_path ${q(path.join(dir, 'scgi'))};
  server {
    listen 127.0.0.1:${port};
    root ${q(root)};
  }
}
`;
}

async function waitUntilServing(origin, child, log) {
  for (let tries = 0; tries < 100; tries += 1) {
    if (child.exitCode !== null) break;
    try {
      await fetch(`${origin}/`);
      return;
    } catch {
      await new Promise((resolve) => { setTimeout(resolve, 100); });
    }
  }
  child.kill('SIGKILL');
  const said = fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '';
  throw new Error(`nginx did not start: ${said}`);
}

// Starts nginx on `root`; returns its origin and a stop() that ends it and
// removes its folder.
export async function startNginx(root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-nginx-'));
  const log = path.join(dir, 'error.log');
  const port = await freePort();
  fs.writeFileSync(path.join(dir, 'nginx.conf'), config(dir, path.resolve(root), port));
  const child = spawn(NGINX, ['-p', dir, '-e', log, '-c', path.join(dir, 'nginx.conf')],
    { stdio: ['ignore', 'inherit', 'inherit'] });
  const origin = `http://127.0.0.1:${port}`;
  await waitUntilServing(origin, child, log);
  return {
    origin,
    async stop() {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => { child.once('exit', resolve); });
        child.kill('SIGTERM');
        await ended;
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
