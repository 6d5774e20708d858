import { TestBed } from '@angular/core/testing';
import { BackendService, normalizeOrigin } from './backend.service';

describe('normalizeOrigin', () => {
  it.each([
    ['  http://127.0.0.1:8090///  ', 'http://127.0.0.1:8090'],
    ['HTTP://Agent.Local:9000/', 'HTTP://Agent.Local:9000'],
    ['http://host/prefix/', 'http://host/prefix'],
    ['127.0.0.1:8090', '127.0.0.1:8090'],
    ['   ', ''],
    ['/', ''],
  ])('%j becomes %j', (input, expected) => {
    expect(normalizeOrigin(input)).toBe(expected);
  });
});

describe('BackendService', () => {
  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it('starts on the default address when none is stored', () => {
    const backend = TestBed.inject(BackendService);
    expect(backend.origin()).toBe('http://127.0.0.1:8090');
    expect(backend.apiBase()).toBe('http://127.0.0.1:8090/api/v1');
    expect(backend.healthUrl()).toBe('http://127.0.0.1:8090/actuator/health');
  });

  it('takes a stored address as stored, and an explicit address in healthUrl', () => {
    localStorage.setItem('orvek.backendUrl', 'http://localhost:9999/agent');
    const backend = TestBed.inject(BackendService);
    expect(backend.apiBase()).toBe('http://localhost:9999/agent/api/v1');
    expect(backend.healthUrl('http://other:1')).toBe('http://other:1/actuator/health');
  });

  it('falls back to the default when the storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(TestBed.inject(BackendService).origin()).toBe('http://127.0.0.1:8090');
  });

  it('normalises, stores and publishes a new address', () => {
    const backend = TestBed.inject(BackendService);
    backend.set('  http://127.0.0.1:8090/// ');
    expect(localStorage.getItem('orvek.backendUrl')).toBe('http://127.0.0.1:8090');
    backend.set('http://127.0.0.1:7000/');
    expect(backend.origin()).toBe('http://127.0.0.1:7000');
    expect(backend.apiBase()).toBe('http://127.0.0.1:7000/api/v1');
  });

  it('keeps the old address when the storage refuses the write', () => {
    const backend = TestBed.inject(BackendService);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(() => backend.set('http://127.0.0.1:7000')).toThrow('quota');
    expect(backend.origin()).toBe('http://127.0.0.1:8090');
  });
});
